// scenebuild's description language: shapes come out as closed solids whose
// normals point outward, geometry lands in the file's frame, keys in 1/2000 s,
// a dump builds the same bytes again, and every fault names its line.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/scenebuild/block-font.h"
#include "tools/scenebuild/scene-text.h"
#include "tools/scenebuild/solids.h"

namespace {

// One material named m with only an ambient colour; most scenes below start with it so their
// objects can name m.
const char kMaterial[] = "material m\n ambient 0.1 0.2 0.3\n";

// On failure this records the fault with its line and still returns whatever was filled into the
// scene, so later checks may fail as well.
SceneFile Build(const std::string& text) {
    SceneFile scene;
    int line = -1;
    std::string fault;
    EXPECT_TRUE(BuildScene(text, scene, line, fault)) << "line " << line << ": " << fault;
    return scene;
}

struct Normal {
    double x, y, z;
};

// Cross product (b - a) x (c - a). Its direction follows the order of the face's three indices,
// and its length is twice the triangle's area, not one.
Normal FaceNormal(const SceneObject& o, const SceneFace& f) {
    const Vector3 &a = o.vertices[f.index[0]], &b = o.vertices[f.index[1]], &c = o.vertices[f.index[2]];
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// Volume by the divergence theorem: positive when every normal points out.
double Volume(const SceneObject& o) {
    // Each term a . n is six times the signed volume of the tetrahedron from the origin to the
    // face. Summed over a closed solid, the terms give its volume, and inward winding makes it
    // negative. For the 1 x 2 x 3 box the sum is 36.
    double sum = 0;
    for (const SceneFace& f : o.faces) {
        const Vector3 &a = o.vertices[f.index[0]];
        Normal n = FaceNormal(o, f);
        sum += a.x * n.x + a.y * n.y + a.z * n.z;
    }
    return sum / 6.0;
}

// For a convex solid: every face's normal points away from the centre.
void ExpectFacingAwayFrom(const SceneObject& o, double cx, double cy, double cz) {
    for (size_t i = 0; i < o.faces.size(); i++) {
        const SceneFace& f = o.faces[i];
        Normal n = FaceNormal(o, f);
        double mx = 0, my = 0, mz = 0;
        for (int k = 0; k < 3; k++) {
            mx += o.vertices[f.index[k]].x / 3.0;
            my += o.vertices[f.index[k]].y / 3.0;
            mz += o.vertices[f.index[k]].z / 3.0;
        }
        // The normal must lean the same way as the vector from the centre to the face's centroid.
        // This holds only for convex shapes, and the centre need only lie inside, not be exact.
        EXPECT_GT(n.x * (mx - cx) + n.y * (my - cy) + n.z * (mz - cz), 0) << "face " << i;
    }
}

TEST(SceneDescription, ConvexShapesFaceOutward) {
    // The checks read the box as spanning 0..1, 0..2 and 0..3, which gives volume 6 and the centre
    // (0.5, 1, 1.5) used below.
    SceneFile scene = Build(std::string(kMaterial) +
                            "object box material m\n box 1 2 3 0 0 0\n"
                            "object ball material m\n geosphere 10 20 30 2\n"
                            "object hexagon material m\n prism -1 4 1.5  4 0 2 3 -2 3 -4 0 -2 -3 2 -3\n"
                            "object slab material m\n slab 0 0 0 8 4 1 4 2\n");
    const SceneObject& box = scene.objects[0];
    EXPECT_EQ(box.vertices.size(), 8u);
    EXPECT_EQ(box.faces.size(), 12u);
    EXPECT_NEAR(Volume(box), 6.0, 1e-9);
    ExpectFacingAwayFrom(box, 0.5, 1, 1.5);

    const SceneObject& ball = scene.objects[1];
    // Level 2 splits each of the 20 base faces into 4, twice: 20 x 16 = 320. Every vertex must lie
    // on the ellipsoid with half-axes 10, 20 and 30.
    EXPECT_EQ(ball.faces.size(), 320u);
    ExpectFacingAwayFrom(ball, 0, 0, 0);
    for (const Vector3& v : ball.vertices) {
        EXPECT_NEAR(v.x * v.x / 100 + v.y * v.y / 400 + v.z * v.z / 900, 1.0, 1e-5);
        EXPECT_GT(std::hypot(v.x, v.y), 0.1);  // off the z axis
    }

    const SceneObject& hexagon = scene.objects[2];
    // The prism runs from z -1 to 4, so its mid-height 1.5 serves as the centre and 4 is the
    // highest vertex.
    ExpectFacingAwayFrom(hexagon, 0, 0, 1.5);
    EXPECT_GT(Volume(hexagon), 0);
    float top = -100;
    for (const Vector3& v : hexagon.vertices) top = std::fmax(top, v.z);
    EXPECT_EQ(top, 4.0f);

    const SceneObject& slab = scene.objects[3];
    // The count reads as top and bottom grids of 4 by 2 cells with two triangles per cell (32),
    // plus 12 wall segments of two triangles each (24). The volume is 8 x 4 x 1 = 32.
    EXPECT_EQ(slab.faces.size(), 2u * (2 * 4 * 2) + 2u * (2 * (4 + 2)));
    EXPECT_NEAR(Volume(slab), 32.0, 1e-9);
    ExpectFacingAwayFrom(slab, 4, 2, 0.5);
}

TEST(SceneDescription, BlockLettersAreClosedOutwardSolids) {
    // Every letter, plain and chamfered, passes the winding check; its volume
    // is its outline's area times the height when there is no chamfer.
    for (char c = 'A'; c <= 'Z'; c++) {
        BlockGlyph glyph;
        ASSERT_TRUE(FindBlockGlyph(c, glyph)) << c;
        double area = 0;
        for (const auto& piece : glyph.pieces) {
            // TwiceArea gives twice the signed area of one outline piece. Every corner must stay
            // inside the glyph's width and the cap height.
            area += TwiceArea(piece) / 2;
            for (Point2 p : piece) {
                EXPECT_GE(p.x, 0) << c;
                EXPECT_LE(p.x, glyph.width) << c;
                EXPECT_GE(p.y, 0) << c;
                EXPECT_LE(p.y, kBlockCapHeight) << c;
            }
        }
        for (const char* bevel : {"0", "0.2"}) {
            SceneFile scene = Build(std::string(kMaterial) + "object t material m\n text 0 0 0 2 5 " + bevel +
                                    " \"" + c + "\"\n");
            // The depth here is 2, so a letter without a bevel must have its outline area times 2
            // as its volume; a 0.2 bevel cuts the edges and must leave less.
            if (std::string(bevel) == "0") EXPECT_NEAR(Volume(scene.objects[0]), area * 2, 1e-3) << c;
            else EXPECT_LT(Volume(scene.objects[0]), area * 2) << c;
        }
    }
    BlockGlyph glyph;
    // Digits have no block letter, while lower-case 'v' is found.
    EXPECT_FALSE(FindBlockGlyph('7', glyph));
    EXPECT_TRUE(FindBlockGlyph('v', glyph));
}

TEST(SceneDescription, TextIsCentredAndSpaced) {
    // "II" at cap height 5 (I is 1 x 5) with a gap of 3: x from -2.5 to -1.5
    // and from 1.5 to 2.5, y from -2.5 to 2.5; the default gap is 1.
    for (auto [gap, inner] : {std::pair<const char*, float>{" 3", 1.5f}, {"", 0.5f}}) {
        // The default gap gives inner 0.5, placing the letters at -1.5..-0.5 and 0.5..1.5: three
        // units wide in all and centred on 0.
        SceneFile scene = Build(std::string(kMaterial) + "object a material m\n text 0 0 0 1 5 0 \"II\"" + gap + "\n");
        float minX = 100, maxX = -100, minY = 100, maxY = -100, innerX = 100;
        for (const Vector3& v : scene.objects[0].vertices) {
            minX = std::fmin(minX, v.x);
            maxX = std::fmax(maxX, v.x);
            minY = std::fmin(minY, v.y);
            maxY = std::fmax(maxY, v.y);
            // innerX ends as the smallest positive x, which is the left edge of the second I.
            if (v.x > 0) innerX = std::fmin(innerX, v.x);
        }
        EXPECT_EQ(minX, -1 - inner);
        EXPECT_EQ(maxX, 1 + inner);
        EXPECT_EQ(innerX, inner);
        EXPECT_EQ(minY, -2.5f);
        EXPECT_EQ(maxY, 2.5f);
    }
}

TEST(SceneDescription, GeometryIsStoredInTheParentsFrame) {
    // The file keeps vertices in the parent's frame; the loader takes them
    // into the object's with Rt (v - position), which must give back what the
    // description said.
    SceneFile scene = Build(std::string(kMaterial) +
                            "object a material m\n position 5 0 0\n triangle 0 0 0 1 0 0 0 1 0\n"
                            "object b material m parent a\n position 5 0 0\n rotation 0 0 1.5707963\n"
                            " triangle 0 0 0 1 0 0 0 1 0\n"
                            "object c material m\n position 5 0 0\n frame file\n triangle 0 0 0 1 0 0 0 1 0\n");
    const SceneObject& a = scene.objects[0];
    // Object a has no parent, so its triangle is stored shifted by its position: x values 0 and 1
    // become 5 and 6.
    EXPECT_EQ(a.vertices[0].x, 5.0f);
    EXPECT_EQ(a.vertices[1].x, 6.0f);
    EXPECT_EQ(a.vertices[2].y, 1.0f);
    EXPECT_EQ(scene.objects[1].parentId, a.id);
    const SceneObject& b = scene.objects[1];  // turned a quarter about z: x -> y, y -> -x
    // b's vertices are kept in a's frame. (1, 0, 0) turns to (0, 1, 0) and moves to (5, 1); (0, 1,
    // 0) turns to (-1, 0, 0) and moves to (4, 0). a's own position is not added.
    EXPECT_NEAR(b.vertices[1].x, 5.0f, 1e-6);
    EXPECT_NEAR(b.vertices[1].y, 1.0f, 1e-6);
    EXPECT_NEAR(b.vertices[2].x, 4.0f, 1e-6);
    EXPECT_NEAR(b.vertices[2].y, 0.0f, 1e-6);
    const SceneObject& c = scene.objects[2];
    // With frame file the coordinates are stored as written, and the position 5 is not applied.
    EXPECT_EQ(c.vertices[1].x, 1.0f);
}

TEST(SceneDescription, KeysCountInTwoThousandthsOfASecond) {
    SceneFile scene = Build(std::string(kMaterial) +
                            "object a material m\n poskey 0.0005 1 2 3\n poskey 1 4 5 6\n rotkey 2.5 0 0 1\n"
                            " rotkeys 3 4 0.5 0 0 0 1 2 4\n");
    const SceneObject& a = scene.objects[0];
    ASSERT_EQ(a.positionKeys.size(), 2u);
    // Times are in units of 1/2000 s: 0.0005 s gives 1, 1 s gives 2000, and 2.5 s gives 5000.
    EXPECT_EQ(a.positionKeys[0].time, 1);
    EXPECT_EQ(a.positionKeys[1].time, 2000);
    EXPECT_EQ(a.positionKeys[1].z, 6.0f);
    ASSERT_EQ(a.rotationKeys.size(), 4u);
    EXPECT_EQ(a.rotationKeys[0].time, 5000);
    // The rotkeys line yields keys at 3, 3.5 and 4 s, with y stepping 0, 1, 2 and z stepping 0, 2,
    // 4 across them.
    const int32_t times[] = {6000, 7000, 8000};
    const float ys[] = {0, 1, 2};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(a.rotationKeys[1 + k].time, times[k]);
        EXPECT_FLOAT_EQ(a.rotationKeys[1 + k].y, ys[k] * 1.0f);
        EXPECT_FLOAT_EQ(a.rotationKeys[1 + k].z, 2.0f * k);
    }
}

TEST(SceneDescription, ADumpBuildsTheSameBytes) {
    std::string text = std::string(kMaterial) +
                       "material n id 7\n diffuse 0.5 0.25 1\n specular 1 1 1\n shininess 3.5\n strength 0.75\n"
                       " reserved -2\n"
                       "object child material n parent top id 40\n position 1.25 -3 0.1\n rotation 0.3 -0.2 0.1\n"
                       " text 0 0 0 2 5 0.2 \"QORV\"\n poskey 0.25 1 2 3\n rotkey 1.5 0.1 0.2 0.3\n"
                       "object top material 0\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n face 0 1 2\n"
                       " box 3 3 3 4 4 4\n"
                       "object lost material m parent 999\n triangle 0 0 0 0 1 0 1 0 0\n";
    SceneFile scene = Build(text);
    // A named parent becomes that parent's id. top is the second object, so its default id is 2.
    // The number 999 is kept as given even though no object has it.
    EXPECT_EQ(scene.objects[0].parentId, 2);  // top's default id: its place, from 1
    EXPECT_EQ(scene.objects[2].parentId, 999);
    std::string dump = DumpScene(scene);
    SceneFile again = Build(dump);
    // Rebuilding from the dump must give the same written bytes, and dumping again must give the
    // same text, so the dump loses nothing that WriteScene stores.
    EXPECT_EQ(WriteScene(again), WriteScene(scene));
    EXPECT_EQ(DumpScene(again), dump);
}

// A line of 0 marks faults found only once the whole scene has been read, which belong to no
// single line.
struct Fault {
    const char* text;
    int line;
    const char* fault;
};

const Fault kFaults[] = {
    {"box 0 0 0 1 1 1\n", 1, "'box' outside a material or object"},
    {"material m\n glow 1\n", 2, "'glow' is not a material statement"},
    {"material m\n ambient 1 2\n", 2, "'ambient' takes 3 numbers"},
    {"material m\n ambient 1 x 2\n", 2, "'x' is not a number"},
    {"material m\n ambient 1 nan 2\n", 2, "'nan' is not a number"},
    {"material m\nmaterial m\n", 2, "material m is already defined on line 1"},
    {"material 3m\n", 1, "'3m' is not a name (a letter, then letters, digits, '_' or '-')"},
    {"material m\nobject a\n", 2, "object a names no material"},
    {"material m\nobject a material m colour 3\n", 2, "'colour' is not part of an object line"},
    {"material m\nobject a material m\nobject a material m\n", 3, "object a is already defined on line 2"},
    {"material m\nobject a material n\n box 0 0 0 1 1 1\n", 2, "no material is named n"},
    {"material m\nobject a material 4\n", 2, "no material has the id 4"},
    {"material m\nobject a material m parent b\n", 2, "no object is named b"},
    {"material m\nobject a material m id 5\nobject b material m id 5\n", 3, "the object id 5 is already used on line 2"},
    {"material m\nobject a material m id -1\n", 2, "the object id -1 is reserved for \"no parent\""},
    {"material m\nobject a material m\n spin 1\n", 3, "'spin' is not an object statement"},
    {"material m\nobject a material m\n box 0 0 0 1 0 1\n", 3, "the box is flat"},
    {"material m\nobject a material m\n prism 0 1 0  0 0 0 1 1 0\n", 3,
     "the outline runs clockwise (corners must run counter-clockwise seen from +z)"},
    {"material m\nobject a material m\n prism 0 1 0  0 0 1 0 2 0 1 1\n", 3,
     "corner 1 of the outline lies on the line of its neighbours"},
    {"material m\nobject a material m\n prism 0 1 0  0 0 4 0 4 3 1 -1 0 3\n", 3, "the outline crosses itself"},
    {"material m\nobject a material m\n prism 1 1 0  0 0 1 0 0 1\n", 3, "the extrusion must go upward (z0 < z1)"},
    {"material m\nobject a material m\n prism 0 1 0.6  0 0 1 0 0 1\n", 3, "the bevel is too wide for the outline"},
    {"material m\nobject a material m\n text 0 0 0 1 5 0 \"V8\"\n", 3, "the block letters have no '8'"},
    {"material m\nobject a material m\n text 0 0 0 1 5 0 \"V\n", 3, "a quoted word has no end"},
    {"material m\nobject a material m\n geosphere 1 1 1 5\n", 3, "the level runs from 0 (20 faces) to 4 (5120 faces)"},
    {"material m\nobject a material m\n vertex 0 0 0\n face 0 0 1\n", 4, "'1' is not one of the 1 vertices so far"},
    {"material m\nobject a material m\n box 0 0 0 1 1 1\n frame file\n", 4,
     "'frame' must come before the object's geometry"},
    {"material m\nobject a material m\n poskey 2 0 0 0\n poskey 1 0 0 0\n", 4,
     "keys must come in ascending time (the engine never steps back)"},
    // Two raw triangles over one edge, both running it the same way.
    {"material m\nobject a material m\n triangle 0 0 0 1 0 0 0 1 0\n triangle 0 0 0 1 0 0 0 -1 0\n", 2,
     "object a: triangle 1 is wound against its neighbour"},
    // A closed tetrahedron with every face turned inward.
    {"material m\nobject a material m\n triangle 0 0 0 1 0 0 0 1 0\n triangle 0 0 0 0 0 1 1 0 0\n"
     " triangle 0 0 0 0 1 0 0 0 1\n triangle 1 0 0 0 0 1 0 1 0\n",
     2, "object a: the solid's triangles are wound inward (their normals point into it)"},
    // What only the whole scene shows: the reader's own check.
    {"material m\n", 0, "the scene holds no object"},
    {"material m\nobject a material m parent b\nobject b material m parent a\n", 0,
     "object 0 (id 1) is its own ancestor"},
};

TEST(SceneDescription, FaultsNameTheirLine) {
    for (const Fault& f : kFaults) {
        SceneFile scene;
        int line = -1;
        std::string fault;
        // Both the line and the fault text are compared exactly, so any change in wording or in
        // line counting must also update this table.
        EXPECT_FALSE(BuildScene(f.text, scene, line, fault)) << f.text;
        EXPECT_EQ(line, f.line) << f.text;
        EXPECT_EQ(fault, f.fault) << f.text;
    }
}

TEST(SceneDescription, LimitsOfTheTableAndTheStack) {
    std::string many;
    // Writes kSceneMaxMaterials + 1 materials, one per line, so the one past the limit is refused
    // on line kSceneMaxMaterials + 1.
    for (int i = 0; i <= kSceneMaxMaterials; i++) many += "material m" + std::to_string(i) + "\n";
    SceneFile scene;
    int line = -1;
    std::string fault;
    EXPECT_FALSE(BuildScene(many + "object a material m0\n", scene, line, fault));
    EXPECT_EQ(line, kSceneMaxMaterials + 1);
    EXPECT_EQ(fault, "more than 100 materials");

    std::string chain = kMaterial;
    // Builds objects o0, o1, and so on, each parented to the one before it; a chain of kMaxDepth
    // objects must still build.
    for (int i = 0; i < MatrixStack::kMaxDepth; i++)
        chain += "object o" + std::to_string(i) + " material m" + (i ? " parent o" + std::to_string(i - 1) : "") + "\n";
    EXPECT_TRUE(BuildScene(chain, scene, line, fault)) << fault;
    // One more level below o13 must fail on the whole scene, so the reported line is 0. The name
    // o13 and the expected message both assume a chain of 14.
    chain += "object deep material m parent o13\n";
    EXPECT_FALSE(BuildScene(chain, scene, line, fault));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(fault, "object 14 (id 15) lies 15 levels deep; at most 14 fit");
}

TEST(SceneDescription, CarriageReturnsAndCommentsAreIgnored) {
    // CRLF endings, a whole-line comment, a trailing comment and a blank line must all leave just
    // the one object.
    SceneFile scene = Build("// a comment\r\nmaterial m // trailing\r\n\r\nobject a material m\r\n box 0 0 0 1 1 1\r\n");
    EXPECT_EQ(scene.objects.size(), 1u);
}

}  // namespace
