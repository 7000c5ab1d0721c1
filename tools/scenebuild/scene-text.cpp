/*
 * Turns scene description text into a SceneFile and a SceneFile back into text. BuildScene hands
 * each line's words to a Builder, which keeps pending materials and objects and routes every
 * statement to the most recently opened material or object block. Material and parent references,
 * the merging of meshes and the move into the parent's frame wait for Finish, after the whole text
 * is read, so a reference may name something defined later. Finish then writes the scene and
 * parses the bytes back, so the reader's own checks judge the result. DumpScene prints a stored
 * scene with raw ids and file-frame vertices.
 */
#include "tools/scenebuild/scene-text.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/common/text-words.h"
#include "tools/scenebuild/block-font.h"
#include "tools/scenebuild/solids.h"

namespace {

// Text longer than the 512-byte buffer is cut short by vsnprintf; the faults built here are short
// phrases around single words.
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// One line's words in the builder's form: a word written in double quotes
// keeps them, which is how the text shape knows its word.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& fault) {
    // When a quote is left open, the words found so far are still returned, but the line fails
    // with this fault.
    std::vector<TextWord> textWords;
    bool closed = SplitWords(line, textWords);
    words.clear();
    for (const TextWord& w : textWords) words.push_back(w.quoted ? '"' + w.text + '"' : w.text);
    if (!closed) fault = "a quoted word has no end";
    return closed;
}

// A name can never start with a digit or a sign, so Resolve can try a word as a raw id first
// without hiding any name.
bool IsName(const std::string& word) {
    if (word.empty() || !(isalpha((unsigned char)word[0]) || word[0] == '_')) return false;
    for (char c : word)
        if (!(isalnum((unsigned char)c) || c == '_' || c == '-')) return false;
    return true;
}

bool ParseInt(const std::string& word, int32_t& value) {
    // Without this check an empty word would pass: strtoll would stop at the terminator and yield
    // 0.
    if (word.empty()) return false;
    char* end;
    // errno is cleared so that an ERANGE from strtoll shows up; the explicit bounds then narrow
    // the value to 32 bits.
    errno = 0;
    long long v = strtoll(word.c_str(), &end, 10);
    if (*end || errno || v < INT32_MIN || v > INT32_MAX) return false;
    value = (int32_t)v;
    return true;
}

bool ParseDouble(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end;
    value = strtod(word.c_str(), &end);
    // Trailing characters fail through *end, and "inf" or "nan" fail through isfinite, so only
    // finite numbers are accepted.
    return !*end && std::isfinite(value);
}

bool ParseFloat(const std::string& word, float& value) {
    if (word.empty()) return false;
    char* end;
    value = strtof(word.c_str(), &end);
    return !*end && std::isfinite(value);
}

struct PendingMaterial {
    SceneMaterial material;
    std::string name;
    int line;
};

struct PendingObject {
    SceneObject object;
    std::string name;
    std::string materialRef;
    std::string parentRef;
    int line;
    bool fileFrame = false;
    bool hasGeometry = false;
    Mesh raw;     // vertex, face, triangle
    Mesh shapes;  // box, prism, text
};

// Statements are collected line by line with Line, then turned into a scene once by Finish; block
// records which kind of block later statements belong to.
class Builder {
public:
    bool Line(const std::vector<std::string>& words, int line, std::string& fault);
    bool Finish(SceneFile& scene, int& faultLine, std::string& fault);

private:
    std::vector<PendingMaterial> materials;
    std::vector<PendingObject> objects;
    enum { kNone, kMaterial, kObject } block = kNone;

    bool Numbers(const std::vector<std::string>& words, size_t first, size_t count, float* out, std::string& fault);
    bool MaterialLine(const std::vector<std::string>& words, std::string& fault);
    bool ObjectHeader(const std::vector<std::string>& words, int line, std::string& fault);
    bool ObjectLine(const std::vector<std::string>& words, std::string& fault);
    bool Shape(PendingObject& o, const std::vector<std::string>& words, std::string& fault);
    bool Key(std::vector<SceneKey>& keys, const std::vector<std::string>& words, std::string& fault);
    bool KeyRamp(std::vector<SceneKey>& keys, const std::vector<std::string>& words, std::string& fault);
    bool Resolve(const std::string& ref, bool isMaterial, int32_t& id, std::string& fault);
};

bool Builder::Numbers(const std::vector<std::string>& words, size_t first, size_t count, float* out,
                      std::string& fault) {
    // The word count must match exactly, so missing and extra numbers are both faults; words[0] is
    // the verb named in the message.
    if (words.size() != first + count) {
        fault = Format("'%s' takes %zu numbers", words[0].c_str(), count);
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        if (!ParseFloat(words[first + i], out[i])) {
            fault = Format("'%s' is not a number", words[first + i].c_str());
            return false;
        }
    }
    return true;
}

bool Builder::Line(const std::vector<std::string>& words, int line, std::string& fault) {
    const std::string& verb = words[0];
    if (verb == "material") {
        // Only two forms are accepted: two words, or four with "id" in third place.
        if (words.size() != 2 && !(words.size() == 4 && words[2] == "id")) {
            fault = "write: material NAME [id N]";
            return false;
        }
        if (!IsName(words[1])) {
            fault = Format("'%s' is not a name (a letter, then letters, digits, '_' or '-')", words[1].c_str());
            return false;
        }
        for (const PendingMaterial& m : materials)
            if (m.name == words[1]) {
                fault = Format("material %s is already defined on line %d", words[1].c_str(), m.line);
                return false;
            }
        PendingMaterial m{};
        m.name = words[1];
        m.line = line;
        // The default id is the material's position in the text, not one more than the last id;
        // after "material a id 5", a following "material b" gets id 1.
        m.material.id = (int32_t)materials.size();
        if (words.size() == 4 && !ParseInt(words[3], m.material.id)) {
            fault = Format("'%s' is not an integer id", words[3].c_str());
            return false;
        }
        materials.push_back(m);
        // Every statement after this belongs to this material until the next "material" or
        // "object" line.
        block = kMaterial;
        return true;
    }
    if (verb == "object") return ObjectHeader(words, line, fault);
    // Blank lines never get here, because BuildScene skips lines with no words, so words[0] always
    // exists.
    if (block == kMaterial) return MaterialLine(words, fault);
    if (block == kObject) return ObjectLine(words, fault);
    fault = Format("'%s' outside a material or object", verb.c_str());
    return false;
}

bool Builder::MaterialLine(const std::vector<std::string>& words, std::string& fault) {
    SceneMaterial& m = materials.back().material;
    const std::string& verb = words[0];
    if (verb == "ambient") return Numbers(words, 1, 3, m.ambient, fault);
    if (verb == "diffuse") return Numbers(words, 1, 3, m.diffuse, fault);
    if (verb == "specular") return Numbers(words, 1, 3, m.specular, fault);
    if (verb == "shininess") return Numbers(words, 1, 1, &m.shininess, fault);
    if (verb == "strength") return Numbers(words, 1, 1, &m.specularStrength, fault);
    if (verb == "reserved") return Numbers(words, 1, 1, &m.reserved, fault);
    fault = Format("'%s' is not a material statement", verb.c_str());
    return false;
}

bool Builder::ObjectHeader(const std::vector<std::string>& words, int line, std::string& fault) {
    if (words.size() < 2 || !IsName(words[1])) {
        fault = "write: object NAME material MAT [parent OBJ] [id N]";
        return false;
    }
    for (const PendingObject& o : objects)
        if (o.name == words[1]) {
            fault = Format("object %s is already defined on line %d", words[1].c_str(), o.line);
            return false;
        }
    PendingObject o;
    o.object = SceneObject{};
    // The default id is the object's position counting from 1, whatever ids earlier objects were
    // given explicitly.
    o.object.id = (int32_t)objects.size() + 1;
    o.object.parentId = kSceneNoParent;
    o.name = words[1];
    o.line = line;
    // The default parent is the raw id -1, which Resolve takes as a number: the description's top
    // level.
    o.parentRef = "-1";
    // Options come in keyword and value pairs in any order; when a keyword repeats, the last value
    // wins.
    for (size_t i = 2; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            fault = Format("'%s' needs a value", words[i].c_str());
            return false;
        }
        const std::string& value = words[i + 1];
        if (words[i] == "material") {
            o.materialRef = value;
        } else if (words[i] == "parent") {
            o.parentRef = value;
        } else if (words[i] == "id") {
            if (!ParseInt(value, o.object.id)) {
                fault = Format("'%s' is not an integer id", value.c_str());
                return false;
            }
        } else {
            fault = Format("'%s' is not part of an object line", words[i].c_str());
            return false;
        }
    }
    if (o.materialRef.empty()) {
        fault = Format("object %s names no material", o.name.c_str());
        return false;
    }
    objects.push_back(std::move(o));
    block = kObject;
    return true;
}

bool Builder::Key(std::vector<SceneKey>& keys, const std::vector<std::string>& words, std::string& fault) {
    double seconds;
    if (words.size() != 5 || !ParseDouble(words[1], seconds)) {
        fault = Format("write: %s SECONDS X Y Z", words[0].c_str());
        return false;
    }
    // Times are rounded to the nearest key step; at 2000 steps a second, 1.2345 s becomes 2469.
    double units = std::nearbyint(seconds * kSceneKeyUnitsPerSecond);
    if (units < INT32_MIN || units > INT32_MAX) {
        fault = Format("the time %s is out of range", words[1].c_str());
        return false;
    }
    SceneKey key;
    key.time = (int32_t)units;
    float xyz[3];
    if (!Numbers(words, 2, 3, xyz, fault)) return false;
    key.x = xyz[0];
    key.y = xyz[1];
    key.z = xyz[2];
    // Equal times pass; only a key earlier than the previous one on the same track is refused.
    if (!keys.empty() && key.time < keys.back().time) {
        fault = "keys must come in ascending time (the engine never steps back)";
        return false;
    }
    keys.push_back(key);
    return true;
}

// FROM TO EVERY X0 Y0 Z0 X1 Y1 Z1: keys every EVERY seconds from FROM up to
// TO, the values moving in a straight line from the first triple to the second.
bool Builder::KeyRamp(std::vector<SceneKey>& keys, const std::vector<std::string>& words, std::string& fault) {
    double from, to, every;
    float v[6];
    if (words.size() != 10 || !ParseDouble(words[1], from) || !ParseDouble(words[2], to) ||
        !ParseDouble(words[3], every)) {
        fault = Format("write: %s FROM TO EVERY X0 Y0 Z0 X1 Y1 Z1", words[0].c_str());
        return false;
    }
    // The six values are rebuilt into their own word list with the verb in front, so Numbers can
    // check the count and name the verb in its faults.
    std::vector<std::string> values = {words[0]};
    values.insert(values.end(), words.begin() + 4, words.end());
    if (!Numbers(values, 1, 6, v, fault)) return false;
    // The quotient cap keeps steps well inside int32 and the loop bounded.
    if (!(to > from) || !(every >= 1.0 / kSceneKeyUnitsPerSecond) || (to - from) / every > 100000) {
        fault = "a ramp needs FROM < TO and a step of at least 0.0005 s, at most 100000 keys";
        return false;
    }
    // The 1e-9 guards against division landing just below a whole number: 0 to 0.3 every 0.1 gives
    // 2.9999999999999996, which floors to 3, so there are four keys, at 0, 0.1, 0.2 and 0.3. TO
    // itself is reached only when the span is a whole number of steps.
    int32_t steps = (int32_t)std::floor((to - from) / every + 1e-9);
    for (int32_t k = 0; k <= steps; k++) {
        double t = from + k * every;
        double f = (t - from) / (to - from);
        char text[4][40];
        snprintf(text[0], sizeof(text[0]), "%.6f", t);
        for (int c = 0; c < 3; c++) snprintf(text[1 + c], sizeof(text[1 + c]), "%.9g", v[c] + (v[3 + c] - v[c]) * f);
        // Each key goes through Key as text, so it gets the same rounding to steps and the same
        // ascending-time check as a written poskey or rotkey; %.9g keeps each float value exact.
        if (!Key(keys, {words[0], text[0], text[1], text[2], text[3]}, fault)) return false;
    }
    return true;
}

bool Builder::Shape(PendingObject& o, const std::vector<std::string>& words, std::string& fault) {
    const std::string& verb = words[0];
    // Only the faces this statement adds are passed to CheckWinding below.
    size_t firstFace = o.shapes.faces.size();
    if (verb == "box") {
        float v[6];
        if (!Numbers(words, 1, 6, v, fault)) return false;
        if (!AddBox(o.shapes, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, fault)) return false;
    } else if (verb == "slab") {
        float v[8];
        if (!Numbers(words, 1, 8, v, fault)) return false;
        // The tile counts arrive as floats through Numbers, so whole values are checked before the
        // cast.
        if (v[6] != std::floor(v[6]) || v[7] != std::floor(v[7])) {
            fault = "the tile counts must be whole numbers";
            return false;
        }
        if (!AddSlab(o.shapes, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, (int32_t)v[6], (int32_t)v[7], fault))
            return false;
    } else if (verb == "geosphere") {
        float v[4];
        if (!Numbers(words, 1, 4, v, fault)) return false;
        if (v[3] != std::floor(v[3])) {
            fault = "the level must be a whole number";
            return false;
        }
        if (!AddGeosphere(o.shapes, {v[0], v[1], v[2]}, (int32_t)v[3], fault)) return false;
    } else if (verb == "prism") {
        // At least three X Y pairs after Z0 Z1 BEVEL, and an even number of coordinates.
        if (words.size() < 4 + 6 || (words.size() - 4) % 2) {
            fault = "write: prism Z0 Z1 BEVEL X Y X Y X Y ...";
            return false;
        }
        float head[3];
        std::vector<float> xy(words.size() - 4);
        std::vector<std::string> front(words.begin(), words.begin() + 4);
        std::vector<std::string> back = {words[0]};
        back.insert(back.end(), words.begin() + 4, words.end());
        if (!Numbers(front, 1, 3, head, fault) || !Numbers(back, 1, xy.size(), xy.data(), fault)) return false;
        std::vector<Point2> outline;
        for (size_t i = 0; i < xy.size(); i += 2) outline.push_back({xy[i], xy[i + 1]});
        if (!AddPrism(o.shapes, outline, head[0], head[1], head[2], fault)) return false;
    } else {  // text
        // SplitLine keeps the quotes on a quoted word, so a word without a leading quote here was
        // written unquoted and is refused.
        if (words.size() < 8 || words.size() > 9 || words[7].size() < 2 || words[7][0] != '"') {
            fault = "write: text X Y Z0 Z1 HEIGHT BEVEL \"WORD\" [GAP]";
            return false;
        }
        float v[6];
        std::vector<std::string> numbers(words.begin(), words.begin() + 7);
        if (!Numbers(numbers, 1, 6, v, fault)) return false;
        if (!(v[4] > 0)) {
            fault = "the letter height must be positive";
            return false;
        }
        // Glyph outlines are scaled so that kBlockCapHeight maps to the requested height; the
        // default gap scales with them.
        float scale = v[4] / kBlockCapHeight;
        float gap = kBlockLetterGap * scale;
        if (words.size() == 9 && (!ParseFloat(words[8], gap) || gap < 0)) {
            fault = Format("'%s' is not a gap (a number, 0 or more)", words[8].c_str());
            return false;
        }
        std::string word = words[7].substr(1, words[7].size() - 2);
        std::vector<BlockGlyph> glyphs;
        float width = 0;
        for (char c : word) {
            BlockGlyph g;
            if (!FindBlockGlyph(c, g)) {
                fault = Format("the block letters have no '%c'", c);
                return false;
            }
            // Gaps only go between letters: two letters 4 units wide with a gap of 2 give a width
            // of 10.
            width += (glyphs.empty() ? 0 : gap) + g.width * scale;
            glyphs.push_back(g);
        }
        // The word starts half its width left of X and half a letter height below Y; with a width
        // of 10 and X of 0, the first letter begins at -5.
        float x = v[0] - width * 0.5f;
        float y = v[1] - v[4] * 0.5f;
        for (const BlockGlyph& g : glyphs) {
            for (const std::vector<Point2>& piece : g.pieces) {
                std::vector<Point2> outline;
                for (Point2 p : piece) outline.push_back({x + p.x * scale, y + p.y * scale});
                if (!AddPrism(o.shapes, outline, v[2], v[3], v[5], fault)) return false;
            }
            x += g.width * scale + gap;
        }
    }
    // The generators are meant to wind every solid outward; check it.
    return CheckWinding(o.shapes, firstFace, fault);
}

bool Builder::ObjectLine(const std::vector<std::string>& words, std::string& fault) {
    PendingObject& o = objects.back();
    const std::string& verb = words[0];
    float v[9];
    if (verb == "position") {
        if (!Numbers(words, 1, 3, v, fault)) return false;
        o.object.position = {v[0], v[1], v[2]};
        return true;
    }
    if (verb == "rotation") {
        if (!Numbers(words, 1, 3, v, fault)) return false;
        o.object.rotation = {v[0], v[1], v[2]};
        return true;
    }
    if (verb == "frame") {
        if (words.size() != 2 || (words[1] != "object" && words[1] != "file")) {
            fault = "write: frame object|file";
            return false;
        }
        // One flag governs all of the object's vertices when Finish converts them, so it cannot
        // change once geometry exists.
        if (o.hasGeometry) {
            fault = "'frame' must come before the object's geometry";
            return false;
        }
        o.fileFrame = words[1] == "file";
        return true;
    }
    // Position and rotation may still come after the geometry, since Finish reads their final
    // values when it moves the vertices.
    if (verb == "poskey") return Key(o.object.positionKeys, words, fault);
    if (verb == "rotkey") return Key(o.object.rotationKeys, words, fault);
    if (verb == "poskeys") return KeyRamp(o.object.positionKeys, words, fault);
    if (verb == "rotkeys") return KeyRamp(o.object.rotationKeys, words, fault);
    if (verb == "vertex") {
        if (!Numbers(words, 1, 3, v, fault)) return false;
        o.raw.vertices.push_back({v[0], v[1], v[2]});
        o.hasGeometry = true;
        return true;
    }
    if (verb == "face") {
        SceneFace face;
        if (words.size() != 4) {
            fault = "write: face A B C";
            return false;
        }
        // Indices may only name raw vertices already given; shape vertices live in a separate mesh
        // and are not counted.
        for (int k = 0; k < 3; k++) {
            if (!ParseInt(words[1 + k], face.index[k]) || face.index[k] < 0 ||
                face.index[k] >= (int32_t)o.raw.vertices.size()) {
                fault = Format("'%s' is not one of the %zu vertices so far", words[1 + k].c_str(),
                               o.raw.vertices.size());
                return false;
            }
        }
        o.raw.faces.push_back(face);
        o.hasGeometry = true;
        return true;
    }
    if (verb == "triangle") {
        if (!Numbers(words, 1, 9, v, fault)) return false;
        int32_t first = (int32_t)o.raw.vertices.size();
        // A triangle adds three new vertices and one face over them, sharing no vertex with
        // earlier geometry.
        for (int k = 0; k < 3; k++) o.raw.vertices.push_back({v[3 * k], v[3 * k + 1], v[3 * k + 2]});
        o.raw.faces.push_back({{first, first + 1, first + 2}});
        o.hasGeometry = true;
        return true;
    }
    if (verb == "box" || verb == "slab" || verb == "prism" || verb == "text" || verb == "geosphere") {
        // hasGeometry is set before Shape runs, so even a failed shape line blocks a later "frame"
        // line; the build stops at the fault anyway.
        o.hasGeometry = true;
        return Shape(o, words, fault);
    }
    fault = Format("'%s' is not an object statement", verb.c_str());
    return false;
}

bool Builder::Resolve(const std::string& ref, bool isMaterial, int32_t& id, std::string& fault) {
    // An integer is taken as an id as it stands, even if no material or object has it; for
    // materials, Finish tests it against the known ids.
    if (ParseInt(ref, id)) return true;  // a raw id
    if (isMaterial) {
        for (const PendingMaterial& m : materials)
            if (m.name == ref) {
                id = m.material.id;
                return true;
            }
    } else {
        for (const PendingObject& o : objects)
            if (o.name == ref) {
                id = o.object.id;
                return true;
            }
    }
    fault = Format("no %s is named %s", isMaterial ? "material" : "object", ref.c_str());
    return false;
}

// v = R v + position: from the object's own frame into its parent's, where
// the file keeps vertices (the loader undoes exactly this).
void ToParentFrame(const SceneObject& object, std::vector<Vector3>& vertices) {
    Matrix4 m;
    FromAngles(m, object.rotation.x, object.rotation.y, object.rotation.z, object.position.x, object.position.y,
               object.position.z);
    for (Vector3& v : vertices) {
        Vector4 out;
        // w is 1 so the translation part of the matrix is applied to each vertex.
        Transform(m, {v.x, v.y, v.z, 1.0f}, out);
        v = {out.x, out.y, out.z};
    }
}

bool Builder::Finish(SceneFile& scene, int& faultLine, std::string& fault) {
    scene = SceneFile{};
    // materialIds only answers whether an object's material id exists; objectIds finds repeated
    // object ids and the line that used them first.
    std::map<int32_t, int> materialIds, objectIds;
    for (const PendingMaterial& m : materials) {
        scene.materials.push_back(m.material);
        // The fault points at the first material past the limit.
        if (scene.materials.size() > (size_t)kSceneMaxMaterials) {
            faultLine = m.line;
            fault = Format("more than %d materials", kSceneMaxMaterials);
            return false;
        }
        materialIds.emplace(m.material.id, m.line);
    }
    // References are resolved here, after every line is read, so an object may name a parent or
    // material defined further down.
    for (PendingObject& o : objects) {
        std::string problem;
        if (!Resolve(o.materialRef, true, o.object.materialId, problem) ||
            !Resolve(o.parentRef, false, o.object.parentId, problem)) {
            faultLine = o.line;
            fault = problem;
            return false;
        }
        if (!materialIds.count(o.object.materialId)) {
            faultLine = o.line;
            fault = Format("no material has the id %d", o.object.materialId);
            return false;
        }
        auto [place, added] = objectIds.emplace(o.object.id, o.line);
        if (!added || o.object.id == kSceneNoParent) {
            faultLine = o.line;
            fault = Format("the object id %d is %s", o.object.id,
                           added ? "reserved for \"no parent\""
                                 : Format("already used on line %d", place->second).c_str());
            return false;
        }
        // Shape winding was already checked statement by statement; raw triangles are checked
        // here, all at once.
        if (!CheckWinding(o.raw, 0, problem)) {
            faultLine = o.line;
            fault = Format("object %s: %s", o.name.c_str(), problem.c_str());
            return false;
        }
        SceneObject& out = o.object;
        out.vertices = o.raw.vertices;
        out.faces = o.raw.faces;
        // Shape faces are renumbered past the raw vertices: with three raw vertices, a shape face
        // (0, 1, 2) becomes (3, 4, 5).
        int32_t offset = (int32_t)out.vertices.size();
        out.vertices.insert(out.vertices.end(), o.shapes.vertices.begin(), o.shapes.vertices.end());
        for (SceneFace face : o.shapes.faces) {
            for (int32_t& i : face.index) i += offset;
            out.faces.push_back(face);
        }
        // The move uses the object's final position and rotation, whichever lines set them.
        if (!o.fileFrame) ToParentFrame(out, out.vertices);
        scene.objects.push_back(out);
    }
    // What is left (parent cycles, depth, an empty scene) the reader's check
    // finds, on the very bytes that are written.
    std::vector<uint8_t> bytes = WriteScene(scene);
    SceneFile back;
    std::string problem;
    if (!ParseScene(bytes.data(), bytes.size(), back, problem)) {
        faultLine = 0;
        fault = problem;
        return false;
    }
    return true;
}

}  // namespace

bool BuildScene(const std::string& text, SceneFile& scene, int& faultLine, std::string& fault) {
    faultLine = 0;
    Builder builder;
    TextLines lines(text);
    std::string line;
    std::vector<std::string> words;
    while (lines.Next(line)) {
        std::string problem;
        // A line with no words, such as a blank or comment-only line, is read but produces no
        // statement.
        if (!SplitLine(line, words, problem) || (!words.empty() && !builder.Line(words, lines.Number(), problem))) {
            faultLine = lines.Number();
            fault = problem;
            return false;
        }
    }
    return builder.Finish(scene, faultLine, fault);
}

std::string DumpScene(const SceneFile& scene) {
    // Ids are written as raw numbers and vertices with "frame file", so a rebuild resolves the ids
    // directly and does not move the vertices again.
    std::string out = "// written by scenebuild --dump: raw ids, vertices as stored\n";
    for (size_t i = 0; i < scene.materials.size(); i++) {
        const SceneMaterial& m = scene.materials[i];
        out += Format("\nmaterial material_%zu id %d\n", i, m.id);
        out += Format("    ambient %.9g %.9g %.9g\n", m.ambient[0], m.ambient[1], m.ambient[2]);
        out += Format("    diffuse %.9g %.9g %.9g\n", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        out += Format("    specular %.9g %.9g %.9g\n", m.specular[0], m.specular[1], m.specular[2]);
        out += Format("    shininess %.9g\n    strength %.9g\n    reserved %.9g\n", m.shininess, m.specularStrength,
                      m.reserved);
    }
    for (size_t i = 0; i < scene.objects.size(); i++) {
        const SceneObject& o = scene.objects[i];
        out += Format("\nobject object_%zu id %d material %d parent %d\n", i, o.id, o.materialId, o.parentId);
        out += Format("    position %.9g %.9g %.9g\n", o.position.x, o.position.y, o.position.z);
        out += Format("    rotation %.9g %.9g %.9g\n", o.rotation.x, o.rotation.y, o.rotation.z);
        out += "    frame file\n";
        // Geometry that came from shapes is written back as plain vertex and face lines.
        for (const Vector3& v : o.vertices) out += Format("    vertex %.9g %.9g %.9g\n", v.x, v.y, v.z);
        for (const SceneFace& f : o.faces) out += Format("    face %d %d %d\n", f.index[0], f.index[1], f.index[2]);
        for (const SceneKey& k : o.positionKeys)
            out += Format("    poskey %.4f %.9g %.9g %.9g\n", k.time * kSceneKeyUnit, k.x, k.y, k.z);
        for (const SceneKey& k : o.rotationKeys)
            out += Format("    rotkey %.4f %.9g %.9g %.9g\n", k.time * kSceneKeyUnit, k.x, k.y, k.z);
    }
    return out;
}
