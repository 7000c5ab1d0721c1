/*
 * Turns a picture description into pixels. BuildPicture splits the text into lines and words,
 * Builder::Command dispatches each line, and every shape or text line becomes a coverage mask that
 * LayShape composites onto a single canvas in the order the lines appear. A font line may come
 * anywhere, but exactly one picture line must come before any rotate, text or shape line. Fonts
 * are kept by name for later text lines, and the angle from rotate holds for every later vector
 * shape. The first fault stops the build, and its message gets the file name and line number.
 */
#include "tools/picbuild/picbuild.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "tools/common/text-words.h"
#include "tools/picbuild/canvas.h"
#include "tools/picbuild/shapes.h"

namespace {

// The largest width or height a picture line accepts.
constexpr int kMaxSide = 4096;
constexpr float kPi = 3.14159265358979f;

// The words of one command, read from the front; each reader sets the
// error and returns false when the word is missing or wrong.
class Reader {
public:
    Reader(const std::vector<TextWord>& words, std::string* error) : words(words), error(error) {}

    bool AtEnd() const { return next >= words.size(); }
    const TextWord& Peek() const { return words[next]; }
    // True only if the whole unquoted word parses as a number; polygon uses it to find the end of
    // its corner list.
    bool PeekIsNumber() const {
        if (AtEnd() || Peek().quoted) return false;
        char* end;
        const char* start = Peek().text.c_str();
        strtod(start, &end);
        return end != start && *end == 0;
    }

    bool Text(const char* what, std::string* out) {
        if (AtEnd()) return Fail(std::string("missing ") + what);
        *out = words[next++].text;
        return true;
    }
    bool Number(const char* what, float* out) {
        if (AtEnd()) return Fail(std::string("missing ") + what);
        const TextWord& word = words[next];
        char* end;
        double v = strtod(word.text.c_str(), &end);
        // Rejects quoted and empty words, trailing characters, infinities, NaN and magnitudes
        // above one million.
        if (word.quoted || word.text.empty() || *end != 0 || !std::isfinite(v) || std::fabs(v) > 1e6)
            return Fail(std::string("'") + word.text + "' is not a number (" + what + ")");
        next++;
        *out = (float)v;
        return true;
    }
    bool Integer(const char* what, int low, int high, int* out) {
        float v;
        if (!Number(what, &v)) return false;
        // The value is read as a float and must be whole: "2.5" fails here.
        if (v != std::floor(v) || v < (float)low || v > (float)high)
            return Fail(std::string(what) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high));
        *out = (int)v;
        return true;
    }
    bool Positive(const char* what, float* out) {
        if (!Number(what, out)) return false;
        if (*out <= 0) return Fail(std::string(what) + " must be above 0");
        return true;
    }
    bool Colour(const char* what, Rgb* out) {
        if (AtEnd()) return Fail(std::string("missing ") + what);
        const std::string& t = words[next].text;
        if (!IsColour(words[next]))
            return Fail(std::string("'") + t + "' is not a colour #rrggbb (" + what + ")");
        next++;
        // IsColour has already checked the six hex digits after the '#'.
        long v = strtol(t.c_str() + 1, nullptr, 16);
        *out = Rgb{(float)((v >> 16) & 255), (float)((v >> 8) & 255), (float)(v & 255)};
        return true;
    }
    bool PeekIsColour() const { return !AtEnd() && IsColour(Peek()); }

    bool Fail(const std::string& message) {
        *error = message;
        return false;
    }

private:
    static bool IsColour(const TextWord& word) {
        const std::string& t = word.text;
        if (word.quoted || t.size() != 7 || t[0] != '#') return false;
        for (size_t i = 1; i < 7; i++)
            if (!isxdigit((unsigned char)t[i])) return false;
        return true;
    }

    const std::vector<TextWord>& words;
    std::string* error;
    size_t next = 0;
};

// The clauses that may follow a shape's numbers.
struct Style {
    // A fill left unset is the Paint default, solid white; an outline width or a glow or blur
    // radius of 0 means that effect is off.
    Paint fill;
    float outlineWidth = 0;
    Rgb outlineColour;
    bool shadow = false;
    int shadowX = 0, shadowY = 0;
    Rgb shadowColour;
    int glowRadius = 0;
    Rgb glowColour;
    int blurRadius = 0;
    float opacity = 1;
    // text only
    Align align = Align::Left;
    int spacing = 0;
    float slant = 0;
};

bool ReadPaint(Reader& in, Paint* paint) {
    std::string kind;
    if (in.PeekIsColour()) {
        paint->kind = PaintKind::Solid;
        paint->stops.assign(1, Rgb{});
        // A bare colour word is a solid fill.
        return in.Colour("fill colour", &paint->stops[0]);
    }
    if (!in.Text("fill paint", &kind)) return false;
    if (kind == "none") {
        paint->kind = PaintKind::None;
        return true;
    }
    if (kind == "vgradient") paint->kind = PaintKind::Vertical;
    else if (kind == "hgradient") paint->kind = PaintKind::Horizontal;
    else if (kind == "radial") paint->kind = PaintKind::Radial;
    else if (kind[0] == '#') return in.Fail("'" + kind + "' is not a colour #rrggbb");
    else return in.Fail("'" + kind + "' is not a paint (none, #rrggbb, vgradient, hgradient, radial)");
    paint->stops.clear();
    // Stops are taken for as long as the next word is a colour, so Colour cannot fail inside this
    // loop.
    while (in.PeekIsColour()) {
        paint->stops.push_back(Rgb{});
        in.Colour("gradient colour", &paint->stops.back());
    }
    // At least two stops are kept, so Paint::At always has a stop i + 1 to blend towards.
    if (paint->stops.size() < 2) return in.Fail(kind + " needs two colours or more");
    return true;
}

bool ReadStyle(Reader& in, bool isText, Style* style) {
    // Clauses run until the words end; a repeated clause overwrites the earlier one.
    while (!in.AtEnd()) {
        std::string clause = in.Peek().text;
        bool textOnly = clause == "align" || clause == "spacing" || clause == "slant";
        // Checked before the word is consumed, so the message names the clause.
        if (textOnly && !isText) return in.Fail("'" + clause + "' is for text only");
        in.Text("clause", &clause);
        bool ok = true;
        if (clause == "fill") {
            ok = ReadPaint(in, &style->fill);
        } else if (clause == "outline") {
            ok = in.Positive("outline width", &style->outlineWidth) &&
                 in.Colour("outline colour", &style->outlineColour);
            if (ok && style->outlineWidth > 16) ok = in.Fail("outline width must be at most 16");
        } else if (clause == "shadow") {
            style->shadow = true;
            ok = in.Integer("shadow x offset", -64, 64, &style->shadowX) &&
                 in.Integer("shadow y offset", -64, 64, &style->shadowY) &&
                 in.Colour("shadow colour", &style->shadowColour);
        } else if (clause == "glow") {
            ok = in.Integer("glow radius", 1, 64, &style->glowRadius) &&
                 in.Colour("glow colour", &style->glowColour);
        } else if (clause == "blur") {
            ok = in.Integer("blur radius", 1, 64, &style->blurRadius);
        } else if (clause == "opacity") {
            ok = in.Number("opacity", &style->opacity);
            if (ok && (style->opacity < 0 || style->opacity > 1)) ok = in.Fail("opacity must be from 0 to 1");
        } else if (clause == "align") {
            std::string a;
            ok = in.Text("alignment", &a);
            // If Text failed, a is empty and ok is false, so the "else if (ok)" keeps Text's own
            // message.
            if (a == "left") style->align = Align::Left;
            else if (a == "center") style->align = Align::Center;
            else if (a == "right") style->align = Align::Right;
            else if (ok) ok = in.Fail("'" + a + "' is not left, center or right");
        } else if (clause == "spacing") {
            ok = in.Integer("spacing", -64, 64, &style->spacing);
        } else if (clause == "slant") {
            ok = in.Number("slant", &style->slant);
            if (ok && std::fabs(style->slant) > 1) ok = in.Fail("slant must be from -1 to 1");
        } else {
            ok = in.Fail("unknown word '" + clause + "'");
        }
        if (!ok) return false;
    }
    return true;
}

// Lays one shape with its clauses: shadow, glow, outline, then the fill.
void LayShape(Canvas& canvas, const Mask& shape, const Frame& frame, const Style& style) {
    // The blur is applied first, so the outline grows from the blurred shape.
    Mask cover = style.blurRadius ? Blur(shape, style.blurRadius) : shape;
    Mask body = cover;
    Mask border;
    if (style.outlineWidth > 0) {
        border = Dilate(cover, style.outlineWidth);
        // Body is the shape with its outline, used for the shadow and the glow so that they
        // surround the outline as well.
        body = Union(cover, border);
        // Without a fill the border is a ring; under a fill it may run on
        // beneath it, which keeps the seam between the two closed.
        if (style.fill.kind == PaintKind::None)
            for (size_t i = 0; i < border.cover.size(); i++) border.cover[i] *= 1 - cover.cover[i];
    }
    auto solid = [](Rgb c) {
        Paint p;
        p.stops.assign(1, c);
        return p;
    };
    // The layer order sets what covers what: shadow, then glow, then outline, then fill. Solid
    // paints ignore the frame.
    if (style.shadow)
        canvas.Lay(Shift(body, style.shadowX, style.shadowY), solid(style.shadowColour), frame, style.opacity);
    if (style.glowRadius) {
        // The glow dilates by half its radius and then blurs by the full radius: radius 8 grows
        // the body by 4 and blurs it by 8.
        Mask glow = Blur(Dilate(body, style.glowRadius * 0.5f), style.glowRadius);
        canvas.Lay(glow, solid(style.glowColour), frame, style.opacity);
    }
    if (style.outlineWidth > 0) canvas.Lay(border, solid(style.outlineColour), frame, style.opacity);
    // The fill comes last; a fill of none is skipped inside Lay.
    canvas.Lay(cover, style.fill, frame, style.opacity);
}

// The state carried from one line to the next: the folder for relative font paths, the canvas once
// a picture line is read, fonts by name, and the current rotation.
struct Builder {
    std::string folder;
    std::unique_ptr<Canvas> canvas;
    std::map<std::string, std::unique_ptr<TextFont>> fonts;
    Frame rotation;  // angle and pivot for the vector shapes

    bool Command(const std::vector<TextWord>& words, std::string* error);
    bool DrawShape(const std::string& command, Reader& in);
    bool DrawText(Reader& in);
};

bool Builder::Command(const std::vector<TextWord>& words, std::string* error) {
    Reader in(words, error);
    std::string command;
    in.Text("command", &command);
    if (command == "picture") {
        if (canvas) return in.Fail("the picture size is given twice");
        int w, h;
        if (!in.Integer("width", 1, kMaxSide, &w) || !in.Integer("height", 1, kMaxSide, &h)) return false;
        if (!in.AtEnd()) return in.Fail("unexpected '" + in.Peek().text + "' after the size");
        canvas = std::make_unique<Canvas>(w, h);
        return true;
    }
    if (command == "font") {
        std::string name, path;
        if (!in.Text("font name", &name) || !in.Text("font file", &path)) return false;
        if (!in.AtEnd()) return in.Fail("unexpected '" + in.Peek().text + "' after the font file");
        // Relative font paths are resolved against the description's folder, and paths starting
        // with '/' are kept as they are.
        if (path[0] != '/' && !folder.empty()) path = folder + "/" + path;
        std::unique_ptr<TextFont> font = TextFont::Open(path, error);
        if (!font) return false;
        // A font name given again replaces the earlier font.
        fonts[name] = std::move(font);
        return true;
    }
    if (!canvas) return in.Fail("'" + command + "' before the picture size (picture W H)");
    if (command == "rotate") {
        float degrees, x = 0, y = 0;
        if (!in.Number("angle", &degrees)) return false;
        // A non-zero angle needs a pivot, a bare "rotate 0" resets the rotation, and "rotate 0 x
        // y" is also accepted; "rotate 30 100 50" stores about 0.5236 radians about (100, 50).
        if (degrees != 0 || !in.AtEnd())
            if (!in.Number("pivot x", &x) || !in.Number("pivot y", &y)) return false;
        if (!in.AtEnd()) return in.Fail("unexpected '" + in.Peek().text + "' after the pivot");
        rotation.angle = degrees * kPi / 180.0f;
        rotation.pivotX = x, rotation.pivotY = y;
        return true;
    }
    if (command == "text") return DrawText(in);
    return DrawShape(command, in);
}

bool Builder::DrawShape(const std::string& command, Reader& in) {
    int w = canvas->Width(), h = canvas->Height();
    Shape shape;
    // The numbers are left, top, width and height for rect; centre and the two radii for ellipse;
    // both ends and the width for line; and x, y pairs for polygon.
    std::vector<float>& v = shape.numbers;
    v.assign(6, 0.0f);
    Mask mask;
    Frame frame;
    if (command == "rect") {
        shape.kind = ShapeKind::Rect;
        if (!in.Number("left", &v[0]) || !in.Number("top", &v[1]) ||
            !in.Positive("width", &v[2]) || !in.Positive("height", &v[3]))
            return false;
    } else if (command == "ellipse" || command == "circle") {
        shape.kind = ShapeKind::Ellipse;
        if (!in.Number("centre x", &v[0]) || !in.Number("centre y", &v[1]) || !in.Positive("radius", &v[2]))
            return false;
        // A circle uses its radius for both axes.
        v[3] = v[2];
        if (command == "ellipse" && !in.Positive("y radius", &v[3])) return false;
    } else if (command == "line") {
        shape.kind = ShapeKind::Line;
        if (!in.Number("x1", &v[0]) || !in.Number("y1", &v[1]) || !in.Number("x2", &v[2]) ||
            !in.Number("y2", &v[3]) || !in.Positive("line width", &v[4]))
            return false;
    } else if (command == "polygon") {
        shape.kind = ShapeKind::Polygon;
        v.clear();
        while (in.PeekIsNumber()) {
            v.push_back(0);
            in.Number("corner", &v.back());
        }
        // An odd count, such as 7 numbers, fails like one with too few corners.
        if (v.size() < 6 || v.size() % 2) return in.Fail("polygon needs three corners or more, x and y each");
    } else if (command == "dots") {
        int count, seed;
        float box[4];
        if (!in.Integer("dot count", 1, 100000, &count) || !in.Integer("seed", 0, 1 << 30, &seed) ||
            !in.Number("left", &box[0]) || !in.Number("top", &box[1]) ||
            !in.Positive("width", &box[2]) || !in.Positive("height", &box[3]))
            return false;
        // The dots mask is made right away, and its frame is the given box with no rotation, so
        // rotate does not affect dots.
        mask = CoverDots(count, (unsigned)seed, box[0], box[1], box[2], box[3], w, h);
        frame.left = box[0], frame.top = box[1];
        frame.right = box[0] + box[2], frame.bottom = box[1] + box[3];
    } else {
        return in.Fail("unknown command '" + command + "'");
    }
    Style style;
    if (!ReadStyle(in, false, &style)) return false;
    if (command != "dots") {
        // Every other shape gets its frame from the current rotation and a mask the size of the
        // canvas.
        frame = shape.FrameOf(rotation);
        mask = CoverShape(shape, frame, w, h);
    }
    LayShape(*canvas, mask, frame, style);
    return true;
}

bool Builder::DrawText(Reader& in) {
    if (in.AtEnd() || !in.Peek().quoted) return in.Fail("text needs its words in double quotes");
    std::string words, fontName;
    TextLayout layout;
    in.Text("text", &words);
    if (!in.Number("x", &layout.x) || !in.Number("baseline", &layout.baseline) ||
        !in.Text("font name", &fontName) || !in.Integer("size", 1, 1000, &layout.size))
        return false;
    auto font = fonts.find(fontName);
    if (font == fonts.end()) return in.Fail("no font named '" + fontName + "' (font NAME PATH first)");
    // Text is refused while a non-zero rotation is set.
    if (rotation.angle != 0) return in.Fail("text cannot be rotated (rotate 0 first)");
    Style style;
    if (!ReadStyle(in, true, &style)) return false;
    layout.align = style.align;
    layout.spacing = style.spacing;
    layout.slant = style.slant;
    Mask mask;
    Frame frame;
    std::string error;
    // The font builds both the mask and the frame, and its error message is passed on through
    // Fail.
    if (!font->second->Cover(words, layout, canvas->Width(), canvas->Height(), &mask, &frame, &error))
        return in.Fail(error);
    LayShape(*canvas, mask, frame, style);
    return true;
}

}  // namespace

bool BuildPicture(const std::string& text, const std::string& name, const std::string& folder,
                  Picture* out, std::string* error) {
    Builder builder;
    builder.folder = folder;
    TextLines lines(text);
    std::string line;
    std::vector<TextWord> words;
    std::string reason;
    while (lines.Next(line)) {
        bool ok = SplitWords(line, words);
        // An unclosed quote is reported without trying the command.
        if (!ok) reason = "a text in quotes is not closed";
        // Blank lines are skipped, so Command always receives at least one word.
        if (ok && words.empty()) continue;
        // The comma expression sets the message and makes ok false.
        if (ok && words[0].quoted) ok = (reason = "a line starts with a command, not a quoted text", false);
        if (ok) ok = builder.Command(words, &reason);
        if (!ok) {
            *error = name + ":" + std::to_string(lines.Number()) + ": " + reason;
            return false;
        }
    }
    // An input with no picture line is an error even if every line was valid.
    if (!builder.canvas) {
        *error = name + ": no picture size (picture W H)";
        return false;
    }
    out->width = builder.canvas->Width();
    out->height = builder.canvas->Height();
    out->pixels = builder.canvas->Finish();
    return true;
}

bool BuildPictureFile(const std::string& path, Picture* out, std::string* error) {
    // The whole file is read in binary mode before parsing starts.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    size_t slash = path.rfind('/');
    // The folder is "." for a bare file name, "/" for a file at the root, and otherwise everything
    // before the last slash, so "art/title.pic" gives "art".
    std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0                  ? std::string("/")
                                                     : path.substr(0, slash);
    return BuildPicture(text.str(), path, folder, out, error);
}
