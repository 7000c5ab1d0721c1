#include "tools/scenebuild/solids.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

double Cross(Point2 o, Point2 a, Point2 b) {
    return ((double)a.x - o.x) * ((double)b.y - o.y) - ((double)a.y - o.y) * ((double)b.x - o.x);
}

// p inside triangle (a, b, c) (counter-clockwise) or on its edges.
bool InTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool SegmentsCross(Point2 a, Point2 b, Point2 c, Point2 d) {
    double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A simple polygon's edges cross nowhere but at shared corners.
bool SelfCrossing(const std::vector<Point2>& p) {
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
    size_t n = outline.size();
    inset.resize(n);
    for (size_t i = 0; i < n; i++) {
        Point2 p = outline[(i + n - 1) % n], v = outline[i], q = outline[(i + 1) % n];
        double ax = v.x - p.x, ay = v.y - p.y, bx = q.x - v.x, by = q.y - v.y;
        double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
        double n1x = -ay / la, n1y = ax / la, n2x = -by / lb, n2y = bx / lb;
        double k = 1.0 + n1x * n2x + n1y * n2y;
        if (k < 0.1) return false;  // a hairpin corner: the mitre runs away
        inset[i] = {(float)(v.x + d * (n1x + n2x) / k), (float)(v.y + d * (n1y + n2y) / k)};
    }
    // Every edge keeps its direction, and the result is still simple.
    for (size_t i = 0; i < n; i++) {
        Point2 a = outline[i], b = outline[(i + 1) % n], c = inset[i], e = inset[(i + 1) % n];
        double dot = ((double)b.x - a.x) * ((double)e.x - c.x) + ((double)b.y - a.y) * ((double)e.y - c.y);
        if (dot <= 0) return false;
    }
    return TwiceArea(inset) > 0 && !SelfCrossing(inset);
}

int32_t AddRing(Mesh& mesh, const std::vector<Point2>& ring, float z) {
    int32_t first = (int32_t)mesh.vertices.size();
    for (Point2 p : ring) mesh.vertices.push_back({p.x, p.y, z});
    return first;
}

// Side faces between a lower and an upper ring of n corners each.
void AddWalls(Mesh& mesh, int32_t lower, int32_t upper, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        int32_t j = (i + 1) % n;
        mesh.faces.push_back({{lower + i, lower + j, upper + j}});
        mesh.faces.push_back({{lower + i, upper + j, upper + i}});
    }
}

}  // namespace

double TwiceArea(const std::vector<Point2>& polygon) {
    double sum = 0;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; i++) {
        Point2 a = polygon[i], b = polygon[(i + 1) % n];
        sum += (double)a.x * b.y - (double)b.x * a.y;
    }
    return sum;
}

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
    std::vector<Point2> top = outline;
    capTop = capBottom;
    if (bevel > 0 && (!Inset(outline, bevel, top) || !Triangulate(top, capTop))) {
        fault = "the bevel is too wide for the outline";
        return false;
    }

    int32_t n = (int32_t)outline.size();
    int32_t bottomRing = AddRing(mesh, outline, z0);
    int32_t wallTop = AddRing(mesh, outline, bevel > 0 ? z1 - bevel : z1);
    int32_t topRing = wallTop;
    if (bevel > 0) topRing = AddRing(mesh, top, z1);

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
        return welded.emplace(std::make_tuple(v.x, v.y, v.z), (int32_t)welded.size()).first->second;
    };
    std::map<std::pair<int32_t, int32_t>, int32_t> edges;  // directed edge -> count
    double volume = 0;
    for (size_t f = firstFace; f < mesh.faces.size(); f++) {
        const int32_t* idx = mesh.faces[f].index;
        int32_t w[3] = {Weld(idx[0]), Weld(idx[1]), Weld(idx[2])};
        for (int k = 0; k < 3; k++) {
            if (++edges[{w[k], w[(k + 1) % 3]}] > 1) {
                fault = "triangle " + std::to_string(f - firstFace) + " is wound against its neighbour";
                return false;
            }
        }
        const Vector3 &a = mesh.vertices[idx[0]], &b = mesh.vertices[idx[1]], &c = mesh.vertices[idx[2]];
        volume += (double)a.x * ((double)b.y * c.z - (double)b.z * c.y) +
                  (double)a.y * ((double)b.z * c.x - (double)b.x * c.z) +
                  (double)a.z * ((double)b.x * c.y - (double)b.y * c.x);
    }
    for (const auto& [edge, count] : edges)
        if (!edges.count({edge.second, edge.first})) return true;  // open: nothing more to check
    if (volume <= 0) {
        fault = "the solid's triangles are wound inward (their normals point into it)";
        return false;
    }
    return true;
}
