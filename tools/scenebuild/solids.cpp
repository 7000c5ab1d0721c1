/*
 * Builds closed triangle meshes (boxes, extruded outlines with an optional chamfer, tiled slabs
 * and subdivided balls) by appending vertices and faces to a Mesh, and checks that a run of faces
 * is wound consistently and outward. Each builder records the vertex count on entry and offsets
 * its face indices from it, so what the mesh already holds is left as it is. AddBox hands its
 * rectangle to AddPrism. AddPrism validates the outline, ear-clips it with Triangulate for the
 * caps, optionally insets the top with Inset, and only then adds rings and walls. CheckWinding can
 * cover just the faces a builder appended when given the face count taken before the call.
 */
#include "tools/scenebuild/solids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

// The z component of (a - o) x (b - o), computed in doubles: positive when o, a, b turn
// counter-clockwise and zero when they lie on one line; for example o = (0, 0), a = (1, 0), b =
// (0, 1) gives 1.
double Cross(Point2 o, Point2 a, Point2 b) {
    return ((double)a.x - o.x) * ((double)b.y - o.y) - ((double)a.y - o.y) * ((double)b.x - o.x);
}

// p inside triangle (a, b, c) (counter-clockwise) or on its edges.
bool InTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Only proper crossings count: each segment's ends must lie strictly on opposite sides of the
// other's line, so touching, shared ends and collinear overlaps all give false.
bool SegmentsCross(Point2 a, Point2 b, Point2 c, Point2 d) {
    double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A simple polygon's edges cross nowhere but at shared corners.
bool SelfCrossing(const std::vector<Point2>& p) {
    // Tests each edge i against every later edge that shares no corner with it: j starts at i + 2
    // to skip the next edge, and the first and last edges meet at corner 0.
    size_t n = p.size();
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 2; j < n; j++) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the wrap
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// The outline moved inward by d: every edge parallel to its original at
// distance d, corners where neighbouring edges meet.
bool Inset(const std::vector<Point2>& outline, float d, std::vector<Point2>& inset) {
    // At each corner, n1 and n2 are the left normals of the incoming and outgoing edges, which
    // point inward for a counter-clockwise outline. The corner moves by d (n1 + n2) / k with k = 1
    // + n1 . n2; since (n1 + n2) . n1 = k, the new point lies d from both edge lines. For a square
    // corner k = 1 and the corner moves (d, d) along the two normals.
    size_t n = outline.size();
    inset.resize(n);
    for (size_t i = 0; i < n; i++) {
        Point2 p = outline[(i + n - 1) % n], v = outline[i], q = outline[(i + 1) % n];
        double ax = v.x - p.x, ay = v.y - p.y, bx = q.x - v.x, by = q.y - v.y;
        double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
        double n1x = -ay / la, n1y = ax / la, n2x = -by / lb, n2y = bx / lb;
        double k = 1.0 + n1x * n2x + n1y * n2y;
        // The mitre length is d sqrt(2 / k), so at the cutoff k = 0.1 it is already about 4.5 d.
        if (k < 0.1) return false;  // a hairpin corner: the mitre runs away
        inset[i] = {(float)(v.x + d * (n1x + n2x) / k), (float)(v.y + d * (n1y + n2y) / k)};
    }
    // Every edge keeps its direction, and the result is still simple.
    for (size_t i = 0; i < n; i++) {
        // An inset edge that no longer points the way of its original (dot product zero or less)
        // has shrunk past zero length and flipped.
        Point2 a = outline[i], b = outline[(i + 1) % n], c = inset[i], e = inset[(i + 1) % n];
        double dot = ((double)b.x - a.x) * ((double)e.x - c.x) + ((double)b.y - a.y) * ((double)e.y - c.y);
        if (dot <= 0) return false;
    }
    return TwiceArea(inset) > 0 && !SelfCrossing(inset);
}

// Returns the index of the ring's first vertex, so corner i sits at first + i.
int32_t AddRing(Mesh& mesh, const std::vector<Point2>& ring, float z) {
    int32_t first = (int32_t)mesh.vertices.size();
    for (Point2 p : ring) mesh.vertices.push_back({p.x, p.y, z});
    return first;
}

// Side faces between a lower and an upper ring of n corners each.
void AddWalls(Mesh& mesh, int32_t lower, int32_t upper, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        int32_t j = (i + 1) % n;
        // The quad lower i, lower j, upper j, upper i becomes two triangles; with
        // counter-clockwise rings, (b - a) x (c - a) points to the right of the edge from i to j,
        // out of the solid.
        mesh.faces.push_back({{lower + i, lower + j, upper + j}});
        mesh.faces.push_back({{lower + i, upper + j, upper + i}});
    }
}

}  // namespace

// Shoelace sum over every edge, the closing one included; the unit square (0,0), (1,0), (1,1),
// (0,1) gives 2, and an empty polygon gives 0.
double TwiceArea(const std::vector<Point2>& polygon) {
    double sum = 0;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; i++) {
        Point2 a = polygon[i], b = polygon[(i + 1) % n];
        sum += (double)a.x * b.y - (double)b.x * a.y;
    }
    return sum;
}

// left holds the corners not yet clipped. Each pass clips the first ear it finds: a convex corner
// whose triangle with its two neighbours contains no other remaining corner, edges included.
// Clipping removes the middle corner and restarts the scan, so n corners yield n - 2 triangles. A
// pass that finds no ear returns false, leaving the triangles clipped so far in the output.
bool Triangulate(const std::vector<Point2>& polygon, std::vector<SceneFace>& triangles) {
    triangles.clear();
    std::vector<int32_t> left;
    for (size_t i = 0; i < polygon.size(); i++) left.push_back((int32_t)i);
    while (left.size() > 3) {
        size_t n = left.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; i++) {
            int32_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            if (Cross(polygon[a], polygon[b], polygon[c]) <= 0) continue;  // not convex here
            bool empty = true;
            for (int32_t k : left) {
                if (k == a || k == b || k == c) continue;
                if (InTriangle(polygon[k], polygon[a], polygon[b], polygon[c])) empty = false;
            }
            if (!empty) continue;
            triangles.push_back({{a, b, c}});
            left.erase(left.begin() + i);
            clipped = true;
        }
        if (!clipped) return false;
    }
    // Fewer than three corners from the start, or a last triangle that is flat or clockwise, also
    // fails.
    if (left.size() < 3 || Cross(polygon[left[0]], polygon[left[1]], polygon[left[2]]) <= 0) return false;
    triangles.push_back({{left[0], left[1], left[2]}});
    return true;
}

bool AddBox(Mesh& mesh, Vector3 a, Vector3 b, std::string& fault) {
    float x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    float y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    float z0 = std::fmin(a.z, b.z), z1 = std::fmax(a.z, b.z);
    if (!(x0 < x1 && y0 < y1 && z0 < z1)) {
        fault = "the box is flat";
        return false;
    }
    // Sorting each axis lets any two opposite corners be given; the rectangle is listed
    // counter-clockwise from +z, as AddPrism demands.
    return AddPrism(mesh, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z0, z1, 0.0f, fault);
}

bool AddPrism(Mesh& mesh, const std::vector<Point2>& outline, float z0, float z1, float bevel, std::string& fault) {
    if (outline.size() < 3) {
        fault = "an outline needs at least three corners";
        return false;
    }
    if (!(z0 < z1)) {
        fault = "the extrusion must go upward (z0 < z1)";
        return false;
    }
    if (!(bevel >= 0 && bevel < z1 - z0)) {
        fault = "the bevel must be at least 0 and less than the height";
        return false;
    }
    if (TwiceArea(outline) <= 0) {
        fault = "the outline runs clockwise (corners must run counter-clockwise seen from +z)";
        return false;
    }
    for (size_t i = 0; i < outline.size(); i++) {
        size_t n = outline.size();
        // This is an exact zero test; besides three corners on one line, it catches repeated
        // corners, which would give Inset a zero-length edge to divide by.
        if (Cross(outline[(i + n - 1) % n], outline[i], outline[(i + 1) % n]) == 0) {
            fault = "corner " + std::to_string(i) + " of the outline lies on the line of its neighbours";
            return false;
        }
    }
    std::vector<SceneFace> capBottom, capTop;
    if (SelfCrossing(outline) || !Triangulate(outline, capBottom)) {
        fault = "the outline crosses itself";
        return false;
    }
    // Inset keeps the corner count and order, so corner i of top pairs with corner i of outline
    // for the walls; without a bevel the top cap reuses the bottom triangulation.
    std::vector<Point2> top = outline;
    capTop = capBottom;
    if (bevel > 0 && (!Inset(outline, bevel, top) || !Triangulate(top, capTop))) {
        fault = "the bevel is too wide for the outline";
        return false;
    }

    int32_t n = (int32_t)outline.size();
    // The rings are the outline at z0, the outline where the walls end (z1 - bevel, or z1), and,
    // with a bevel, the inset at z1. Without a bevel the top cap shares the wall-top ring, so 2n
    // or 3n vertices are added.
    int32_t bottomRing = AddRing(mesh, outline, z0);
    int32_t wallTop = AddRing(mesh, outline, bevel > 0 ? z1 - bevel : z1);
    int32_t topRing = wallTop;
    if (bevel > 0) topRing = AddRing(mesh, top, z1);

    // Swapping the last two corners turns the counter-clockwise bottom cap to face -z, out of the
    // solid; the top cap keeps its order and faces +z.
    for (const SceneFace& t : capBottom)
        mesh.faces.push_back({{bottomRing + t.index[0], bottomRing + t.index[2], bottomRing + t.index[1]}});
    AddWalls(mesh, bottomRing, wallTop, n);
    if (bevel > 0) AddWalls(mesh, wallTop, topRing, n);
    for (const SceneFace& t : capTop)
        mesh.faces.push_back({{topRing + t.index[0], topRing + t.index[1], topRing + t.index[2]}});
    return true;
}

bool CheckWinding(const Mesh& mesh, size_t firstFace, std::string& fault) {
    if (firstFace >= mesh.faces.size()) return true;
    // Weld by exact position.
    std::map<std::tuple<float, float, float>, int32_t> welded;
    auto Weld = [&](int32_t index) {
        const Vector3& v = mesh.vertices[index];
        // Gives each distinct position an id in order of first sight. emplace keeps an existing
        // entry, and the size is read before insertion, so ids run 0, 1, 2 and so on.
        return welded.emplace(std::make_tuple(v.x, v.y, v.z), (int32_t)welded.size()).first->second;
    };
    std::map<std::pair<int32_t, int32_t>, int32_t> edges;  // directed edge -> count
    double volume = 0;
    for (size_t f = firstFace; f < mesh.faces.size(); f++) {
        const int32_t* idx = mesh.faces[f].index;
        int32_t w[3] = {Weld(idx[0]), Weld(idx[1]), Weld(idx[2])};
        for (int k = 0; k < 3; k++) {
            // Two faces that agree in winding run a shared edge in opposite directions, so a
            // directed edge seen twice means a flipped neighbour or a repeated face.
            if (++edges[{w[k], w[(k + 1) % 3]}] > 1) {
                fault = "triangle " + std::to_string(f - firstFace) + " is wound against its neighbour";
                return false;
            }
        }
        const Vector3 &a = mesh.vertices[idx[0]], &b = mesh.vertices[idx[1]], &c = mesh.vertices[idx[2]];
        // a . (b x c) is six times the signed volume of the tetrahedron from the origin to the
        // face. Over a closed surface the sum is six times the enclosed volume wherever the origin
        // lies, and it is positive when the normals point outward.
        volume += (double)a.x * ((double)b.y * c.z - (double)b.z * c.y) +
                  (double)a.y * ((double)b.z * c.x - (double)b.x * c.z) +
                  (double)a.z * ((double)b.x * c.y - (double)b.y * c.x);
    }
    // If any directed edge lacks its reverse, the faces do not close and the volume sign carries
    // no meaning.
    for (const auto& [edge, count] : edges)
        if (!edges.count({edge.second, edge.first})) return true;  // open: nothing more to check
    if (volume <= 0) {
        fault = "the solid's triangles are wound inward (their normals point into it)";
        return false;
    }
    return true;
}

bool AddSlab(Mesh& mesh, Vector3 a, Vector3 b, int32_t nx, int32_t ny, std::string& fault) {
    float x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    float y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    float z0 = std::fmin(a.z, b.z), z1 = std::fmax(a.z, b.z);
    if (!(x0 < x1 && y0 < y1 && z0 < z1)) {
        fault = "the slab is flat";
        return false;
    }
    if (nx < 1 || ny < 1 || nx > 64 || ny > 64) {
        fault = "a slab has 1 to 64 tiles each way";
        return false;
    }
    // Grid corner (i, j) of the bottom and the top.
    auto X = [&](int32_t i) { return i == nx ? x1 : x0 + (x1 - x0) * i / nx; };
    auto Y = [&](int32_t j) { return j == ny ? y1 : y0 + (y1 - y0) * j / ny; };
    // X and Y return x1 and y1 exactly at the last index instead of a rounded sum; with x0 = 0, x1
    // = 1 and nx = 4 the columns are 0, 0.25, 0.5, 0.75 and 1. Corners are stored row by row, the
    // bottom grid first and then the top one, which is the layout At indexes.
    int32_t bottom = (int32_t)mesh.vertices.size();
    for (int32_t j = 0; j <= ny; j++)
        for (int32_t i = 0; i <= nx; i++) mesh.vertices.push_back({X(i), Y(j), z0});
    int32_t top = (int32_t)mesh.vertices.size();
    for (int32_t j = 0; j <= ny; j++)
        for (int32_t i = 0; i <= nx; i++) mesh.vertices.push_back({X(i), Y(j), z1});
    auto At = [&](int32_t base, int32_t i, int32_t j) { return base + j * (nx + 1) + i; };
    for (int32_t j = 0; j < ny; j++) {
        for (int32_t i = 0; i < nx; i++) {
            int32_t p = At(top, i, j), q = At(top, i + 1, j), r = At(top, i + 1, j + 1), s = At(top, i, j + 1);
            // Top tiles run p, q, r, s counter-clockwise from +z and face up; the bottom tiles
            // take the reversed order and face down.
            mesh.faces.push_back({{p, q, r}});
            mesh.faces.push_back({{p, r, s}});
            p = At(bottom, i, j), q = At(bottom, i + 1, j), r = At(bottom, i + 1, j + 1), s = At(bottom, i, j + 1);
            mesh.faces.push_back({{p, r, q}});
            mesh.faces.push_back({{p, s, r}});
        }
    }
    // The rim, counter-clockwise seen from above, and the walls below it.
    std::vector<std::pair<int32_t, int32_t>> rim;
    // The rim lists each of the 2 (nx + ny) boundary corners once, going round counter-clockwise.
    // Splitting the walls at the same corners as the caps gives every cap edge its reversed
    // partner, so CheckWinding sees a closed solid.
    for (int32_t i = 0; i < nx; i++) rim.push_back({i, 0});
    for (int32_t j = 0; j < ny; j++) rim.push_back({nx, j});
    for (int32_t i = nx; i > 0; i--) rim.push_back({i, ny});
    for (int32_t j = ny; j > 0; j--) rim.push_back({0, j});
    for (size_t k = 0; k < rim.size(); k++) {
        auto [i0, j0] = rim[k];
        auto [i1, j1] = rim[(k + 1) % rim.size()];
        int32_t l0 = At(bottom, i0, j0), l1 = At(bottom, i1, j1), u0 = At(top, i0, j0), u1 = At(top, i1, j1);
        mesh.faces.push_back({{l0, l1, u1}});
        mesh.faces.push_back({{l0, u1, u0}});
    }
    return true;
}

bool AddGeosphere(Mesh& mesh, Vector3 radii, int32_t level, std::string& fault) {
    if (!(radii.x > 0 && radii.y > 0 && radii.z > 0)) {
        fault = "the radii must be positive";
        return false;
    }
    if (level < 0 || level > 4) {
        fault = "the level runs from 0 (20 faces) to 4 (5120 faces)";
        return false;
    }
    // The icosahedron: corners (0, +-1, +-g), (+-1, +-g, 0), (+-g, 0, +-1).
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> points = {
        {-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
        {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<int32_t, 3>> triangles = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto Unit = [](std::array<double, 3> p) {
        double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<double, 3>{p[0] / l, p[1] / l, p[2] / l};
    };
    for (auto& p : points) p = Unit(p);
    // Each step splits every triangle into four children that keep the parent's corner order, so
    // they face the same way. middles maps an unordered corner pair to its midpoint, so the two
    // triangles on an edge share one new vertex pushed onto the unit sphere; it is rebuilt each
    // step. Level L gives 20 * 4^L faces and 10 * 4^L + 2 vertices, for example 5120 and 2562 at
    // level 4.
    for (int32_t step = 0; step < level; step++) {
        std::map<std::pair<int32_t, int32_t>, int32_t> middles;
        auto Middle = [&](int32_t a, int32_t b) {
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            points.push_back(Unit({points[a][0] + points[b][0], points[a][1] + points[b][1],
                                   points[a][2] + points[b][2]}));
            return middles[key] = (int32_t)points.size() - 1;
        };
        std::vector<std::array<int32_t, 3>> split;
        for (auto [a, b, c] : triangles) {
            int32_t ab = Middle(a, b), bc = Middle(b, c), ca = Middle(c, a);
            split.push_back({a, ab, ca});
            split.push_back({b, bc, ab});
            split.push_back({c, ca, bc});
            split.push_back({ab, bc, ca});
        }
        triangles = split;
    }
    // Fixed odd turns about x, then z, keep every corner off the axes.
    const double ax = 0.31, az = 0.17;
    int32_t first = (int32_t)mesh.vertices.size();
    for (const auto& p : points) {
        double y = p[1] * std::cos(ax) - p[2] * std::sin(ax), z = p[1] * std::sin(ax) + p[2] * std::cos(ax);
        double x = p[0] * std::cos(az) - y * std::sin(az);
        y = p[0] * std::sin(az) + y * std::cos(az);
        Vector3 v = {(float)(x * radii.x), (float)(y * radii.y), (float)(z * radii.z)};
        // Dividing the threshold by each radius makes this the same as |x| and |y| both under
        // 0.001 on the unit sphere, before scaling.
        if (std::fabs(v.x) < 1e-3f * radii.x && std::fabs(v.y) < 1e-3f * radii.y) {
            fault = "a corner lies on the z axis";
            return false;
        }
        mesh.vertices.push_back(v);
    }
    for (auto [a, b, c] : triangles) mesh.faces.push_back({{first + a, first + b, first + c}});
    return true;
}
