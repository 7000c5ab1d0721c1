// The built program on damaged files, one row per format and fault: each ends
// with exit code 1 and a message that names the file, never a crash, a hang or
// a sanitizer report (the sanitized build runs this table too). Runs are
// capped at 256 MiB of address space, so a reader that allocated what a
// damaged file claims would end with the out-of-memory message instead.
//
// The picture, font, scene and text-data rows need an effect that loads the
// file; they are skipped while that effect is not in the catalog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Base/System/FlatEngine/ffl-format.h"
#include "Base/System/bigfile-format.h"
#include "Base/System/fx-processor.h"
#include "tests/System/archive/archive-fixture.h"
#include "tests/System/resources/test_files.h"
#include "tests/e2e/show_run.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// A script that starts one effect at once and ends after a few frames.
std::string Starting(const char* effect) {
    return std::string("[EFFECTS]\r\n1 ") + effect + "\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n[EVENT]\r\nTIME\r\n0.05\r\n99\r\n";
}
const std::string kShortShow = "[EVENT]\r\nTIME\r\n0.05\r\n99\r\n";

Bytes FooterOnly(uint32_t count, uint32_t offset, uint32_t storedSize, size_t lead) {
    Bytes bytes(lead, 0x55);
    unsigned char footer[kBigfileFooterSize];
    EncodeBigfileFooter({count, offset, storedSize}, footer);
    bytes.insert(bytes.end(), footer, footer + sizeof footer);
    return bytes;
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PatchWord(Bytes& bytes, size_t at, uint32_t value) { WriteLittle32(bytes.data() + at, value); }

// A TGA of w x h whose file holds `pixels` pixels.
Bytes Tga(uint32_t width, uint32_t height, size_t pixels, uint32_t imageType = 2, uint32_t idLength = 0) {
    TgaFile tga;
    tga.width = width;
    tga.height = height;
    tga.imageType = imageType;
    tga.idLength = idLength;
    tga.pixels.assign(pixels, 0xFF808080u);
    return tga.Bytes();
}

Bytes Font(int32_t width, int32_t height, size_t pixelBytes) {
    FontFile font;
    font['A'] = {width, height, 0, Bytes(pixelBytes, 0)};
    return font.Bytes();
}

struct Row {
    const char* what;
    std::string script;  // packed with the music into show.bigfile
    // The archive to run, made from the run folder (show.bigfile is the
    // packed show, show/ its files); empty: show.bigfile itself.
    std::function<Bytes(const fs::path& folder)> archive;
    const char* effect;  // needed in the catalog for the file to be read; null: none
    const char* file;    // written into the run folder, where File finds what the archive lacks
    std::function<Bytes()> bytes;
    std::string message;  // found in the program's errors
};

const char kList[] = "musikerliste.txt";

// FlatWorld loading "bad.ffl" at once.
const std::string kSceneShow =
    "[EFFECTS]\r\n1 FlatWorld\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Scene: bad.ffl\r\n"
    "[EVENT]\r\nTIME\r\n0.05\r\n99\r\n";

// A scene of one triangle (vertex indices 0, 1 and `last`) and one material.
Bytes Scene(int32_t last = 2) {
    SceneFile scene;
    SceneObject object{};
    object.id = 1;
    object.parentId = kSceneNoParent;
    object.materialId = 0;
    object.vertices = {{0, 0, 100}, {10, 0, 100}, {0, 10, 100}};
    object.faces = {{{0, 1, last}}};
    scene.objects.push_back(object);
    scene.materials.push_back(SceneMaterial{0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 8, 0.5f, 0});
    std::vector<uint8_t> bytes = WriteScene(scene);
    return Bytes(bytes.begin(), bytes.end());
}

std::vector<Row> Rows() {
    auto damaged = [](std::function<void(Bytes&)> damage) {
        return [damage](const fs::path& folder) {
            Bytes b = ReadBytes(folder / "show.bigfile");
            damage(b);
            return b;
        };
    };
    // The show rebuilt with the music stored compressed, its entry tampered
    // with or its stored bytes overwritten.
    auto rebuilt = [](std::function<void(std::vector<BigfileEntry>&)> tamper, bool overwrite) {
        return [tamper, overwrite](const fs::path& folder) {
            Bytes module = ReadBytes(folder / "show" / "intro" / "velmor.mod");
            TestArchive a = BuildArchive({{"velmor.script", kShortShow, Stored::Scrambled},
                                          {"intro\\velmor.mod", std::string(module.begin(), module.end()),
                                           Stored::Compressed}},
                                         Stored::Compressed, tamper);
            if (overwrite) std::fill_n(a.bytes.begin() + a.entries[1].offset, 64, 0xEE);
            return a.bytes;
        };
    };
    auto footer = [](const Bytes& b) { return b.size() - kBigfileFooterSize; };
    return {
        // The archive.
        {"archive truncated", kShortShow, damaged([](Bytes& b) { b.resize(9); }), nullptr, nullptr, {},
         "Damaged archive bad.bigfile: too short to hold its footer"},
        {"archive with a wrong footer", kShortShow,
         damaged([&](Bytes& b) { PatchWord(b, footer(b) + 4, 0xFFFFFF00u); }), nullptr, nullptr, {},
         "Damaged archive bad.bigfile: the directory lies outside the file"},
        {"archive of 13 bytes claiming 48 million entries", kShortShow,
         [](const fs::path&) { return FooterOnly(48000000, 0, 1, 1); }, nullptr, nullptr, {},
         "Damaged archive bad.bigfile: the directory does not unpack to 48000000 entries"},
        {"archive entry count beyond 32 bits of bytes", kShortShow,
         damaged([&](Bytes& b) { PatchWord(b, footer(b), 0x7FFFFFFFu); }), nullptr, nullptr, {},
         "Damaged archive bad.bigfile: the entry count 2147483647 is too large"},
        {"archive directory overwritten", kShortShow,
         damaged([&](Bytes& b) {
             uint32_t at = ReadLittle32(&b[footer(b) + 4]), n = ReadLittle32(&b[footer(b) + 8]);
             std::fill_n(b.begin() + at, n, 0x00);
         }),
         nullptr, nullptr, {}, "Damaged archive bad.bigfile: the directory does not unpack to 2 entries"},
        {"archive member data overwritten", kShortShow, rebuilt({}, true), nullptr, nullptr, {},
         "Damaged archive bad.bigfile: member intro\\velmor.mod does not unpack to its size"},
        {"archive member claiming 2 GiB", kShortShow, rebuilt([](auto& e) { e[1].size = 0x7FFFFFF0u; }, false),
         nullptr, nullptr, {}, "Damaged archive bad.bigfile: member intro\\velmor.mod does not unpack to its size"},
        {"archive member beyond the file's end", kShortShow,
         rebuilt([](auto& e) { e[1].offset = 1u << 30; }, false), nullptr, nullptr, {},
         "Damaged archive bad.bigfile: member intro\\velmor.mod lies outside the file"},

        // The script.
        {"script cut inside an event", "[EVENT]\r\nTIME\r\n", {}, nullptr, nullptr, {},
         "velmor.script, line 3: no number after TIME"},
        {"script with a wrong event type", "[EVENT]\r\nTIMES\r\n0\r\n", {}, nullptr, nullptr, {},
         // The fixed message names the line, not the file.
         "Nach [EVENT] kein passendes Kommando gefunden!! Folgendes gefunden: TIMES"},
        {"script line beyond its buffer", "[EFFECTS]\r\n1 " + std::string(5000, 'P') + "\r\n", {}, nullptr,
         nullptr, {}, "velmor.script, line 2: line longer than 1022 characters"},
        {"script effect name beyond its buffer", "[EFFECTS]\r\n1 " + std::string(300, 'P') + "\r\n", {},
         nullptr, nullptr, {}, "velmor.script, line 2: effect name of 256 characters or more"},
        {"script declaration without an id", "[EFFECTS]\r\nPlasma 1\r\n", {}, nullptr, nullptr, {},
         "velmor.script, line 2: declaration without an id"},

        // TGA pictures (PlasmaBlender loads intro\velmorlow.tga).
        {"tga cut inside its header", Starting("PlasmaBlender"), {}, "PlasmaBlender", "intro/velmorlow.tga",
         [] { Bytes b = Tga(2, 2, 4); b.resize(11); return b; }, "intro\\velmorlow.tga"},
        {"tga of a wrong image type", Starting("PlasmaBlender"), {}, "PlasmaBlender", "intro/velmorlow.tga",
         [] { return Tga(2, 2, 4, 10); }, "TGA: ImageTypeCode nicht 2! (intro\\velmorlow.tga)"},
        {"tga claiming 65535 x 65535 pixels", Starting("PlasmaBlender"), {}, "PlasmaBlender",
         "intro/velmorlow.tga", [] { return Tga(65535, 65535, 16); },
         "TGA: intro\\velmorlow.tga: 65535 x 65535 pixels are too many"},
        {"tga claiming more pixels than it holds", Starting("PlasmaBlender"), {}, "PlasmaBlender",
         "intro/velmorlow.tga", [] { return Tga(1000, 1000, 16); },
         "TGA: intro\\velmorlow.tga: file ends inside its pixels"},
        {"tga image ID beyond the file", Starting("PlasmaBlender"), {}, "PlasmaBlender", "intro/velmorlow.tga",
         [] { Bytes b = Tga(1, 1, 0, 2, 0); b[0] = 200; return b; }, "intro\\velmorlow.tga: file ends inside its image ID"},

        // Bitmap fonts (ParticleStorm loads bankfont14.dat, then its text list).
        {"font cut inside a glyph", Starting("ParticleStorm"), {}, "ParticleStorm", "bankfont14.dat",
         [] { Bytes b = Font(4, 4, 16); b.resize(44 * 8 + 20); return b; },
         "Font bankfont14.dat: the file ends inside the glyph of code 65"},
        {"font with a negative width", Starting("ParticleStorm"), {}, "ParticleStorm", "bankfont14.dat",
         [] { return Font(-4, 2, 0); }, "Font bankfont14.dat: the glyph of code 65 has the size -4 x 2"},
        {"font glyph 2^31 - 1 wide and 0 high", Starting("ParticleStorm"), {}, "ParticleStorm", "bankfont14.dat",
         [] { return Font(0x7FFFFFFF, 0, 0); }, "Font bankfont14.dat: the glyph of code 65 has the size 2147483647 x 0"},
        {"font glyph of 100000 x 100000", Starting("ParticleStorm"), {}, "ParticleStorm", "bankfont14.dat",
         [] { return Font(100000, 100000, 0); }, "Font bankfont14.dat: the glyph of code 65 has the size 100000 x 100000"},

        // 3D scenes, loaded by FlatWorld's "Scene" parameter.
        {"scene cut inside an object", kSceneShow, {}, "FlatWorld", "bad.ffl",
         [] { Bytes b = Scene(); b.resize(20); return b; },
         "bad.ffl: object count 1 is larger than the rest of the file holds"},
        {"scene of an older format", kSceneShow, {}, "FlatWorld", "bad.ffl",
         [] { Bytes b = Scene(); b[0] ^= 1; return b; }, "bad.ffl: 3D-Object hat falsches Format (alte File-Version)!"},
        {"scene claiming 2^31 - 1 vertices", kSceneShow, {}, "FlatWorld", "bad.ffl",
         [] { Bytes b = Scene(); PatchWord(b, 8 + 3 * 4, 0x7FFFFFFF); return b; }, "bad.ffl: object 0 (id 1): vertex count 2147483647 is larger than the rest of the file holds"},
        {"scene face past its vertices", kSceneShow, {}, "FlatWorld", "bad.ffl",
         [] { return Scene(7); }, "bad.ffl: object 0 (id 1): face 0 uses vertex 7 of 3"},

        // The data files the text effects read; a file of theirs that is
        // missing names itself.
        {"typing recording missing", Starting("ScreenWriter"), {}, "ScreenWriter", nullptr, {},
         "File not found or could not be opened: credits1.swf"},
        {"scroller font missing", Starting("SplineScroller"), {}, "SplineScroller", nullptr, {},
         "File not found or could not be opened: future88.img"},
    };
}

// AddressSanitizer reserves terabytes of shadow memory: a sanitized program
// cannot run under an address-space cap.
bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace

TEST(BadInput, DamagedFilesEndTheProgramWithTheirName) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        if (row.effect && !gFxProcessor.FindEffect(row.effect)) {
            printf("[ SKIPPED  ] %s: %s is not in the catalog yet\n", row.what, row.effect);
            continue;
        }
        ShowRun run;
        run.PackShow(row.script);
        std::string archive;
        if (row.archive) {
            archive = "bad.bigfile";
            Bytes bad = row.archive(run.Folder());
            std::ofstream(run.Folder() / archive, std::ios::binary)
                .write(reinterpret_cast<const char*>(bad.data()), (std::streamsize)bad.size());
        }
        if (row.file) {
            fs::path path = run.Folder() / row.file;
            fs::create_directories(path.parent_path());
            WriteBytes(path.string().c_str(), row.bytes());
            // ParticleStorm's text list, so that only the font is at fault.
            WriteBytes((run.Folder() / kList).string().c_str(), {'A', '\r', '\n'});
        }
        if (!Sanitized()) run.before = "ulimit -v 262144 &&";
        EXPECT_EQ(run.Run("--frames 10", archive), 1) << run.errors;
        EXPECT_NE(run.errors.find(row.message), std::string::npos) << "expected: " << row.message << "\nerrors: " << run.errors;
        EXPECT_EQ(run.errors.find("Nicht genügend Speicher"), std::string::npos) << run.errors;
    }
}
