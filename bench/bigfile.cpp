// Archive reading: opening a realistic archive and unpacking every member
// through the file layer (what the program does at start-up and while effects
// load), beside libucl's raw ucl_nrv2b_decompress_safe_8 on the same stored
// bytes (plain copies for the members stored scrambled).
//
// The archive is made once, in a temporary directory, from generated data of
// about 330 KB: pictures with gradients, flat areas and grain, a module-like
// block of pattern rows and sampled waves, a font-like block, a script text
// and one block of noise that does not compress.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <ucl/ucl.h>

#include "Base/System/File.h"
#include "Base/System/bigfile.h"

namespace {

// Builds one archive file from generated blocks and times reading it back two ways: through
// Bigfile and File, as the program opens members, and by raw UCL decoding of the stored bytes held
// in memory. Fixture generates each block's plain bytes and stores each one with Store, compressed
// when that is smaller and scrambled otherwise. It then appends a directory of BigfileEntry
// records and the encoded footer, and writes the result to a temporary file that its destructor
// deletes. Data builds the fixture once on first use, so both benchmarks share the same bytes and
// the build stays outside the timed loops.
struct Block {
    std::string name;
    std::vector<unsigned char> plain, stored;
};

// A linear congruential generator with a fixed start, so every run generates the same archive;
// NextByte returns the top byte of the state, its best mixed bits.
uint32_t gSeed = 12345;
unsigned char NextByte() {
    gSeed = gSeed * 1664525u + 1013904223u;
    return (unsigned char)(gSeed >> 24);
}

// 32-bit pixels: a diagonal gradient with soft grain and a flat frame.
std::vector<unsigned char> Picture(int width, int height) {
    std::vector<unsigned char> p;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // An 8-pixel border of one constant colour gives the compressor flat runs; inside it
            // each channel follows x or y, e.g. x = 160 of width 320 gives a first byte of 127
            // plus grain 0..7.
            bool frame = x < 8 || y < 8 || x >= width - 8 || y >= height - 8;
            int grain = NextByte() & 7;
            p.push_back(frame ? 0 : (unsigned char)(x * 255 / width + grain));
            p.push_back(frame ? 0 : (unsigned char)(y * 255 / height));
            p.push_back(frame ? 0x40 : (unsigned char)((x + y) * 127 / (width + height) + grain));
            p.push_back(0);
        }
    return p;
}

// Pattern rows (mostly empty cells, repeating notes) and 8-bit sampled waves.
std::vector<unsigned char> Module() {
    // 1084 zero bytes come first, then 2048 four-byte cells; every fourth cell holds a note whose
    // value steps down by 12 over a cycle of 12 notes.
    std::vector<unsigned char> m(1084, 0);
    for (int row = 0; row < 64 * 8 * 4; row++) {
        bool note = row % 4 == 0;
        unsigned char cell[4] = {0, (unsigned char)(note ? 0xD6 - (row / 4 % 12) * 12 : 0),
                                 (unsigned char)(note ? 0x10 : 0), 0};
        m.insert(m.end(), cell, cell + 4);
    }
    for (int i = 0; i < 40000; i++)
        m.push_back((unsigned char)(int)(100 * sin(i * 0.07) + 20 * sin(i * 0.31) + (NextByte() & 3)));
    return m;
}

std::vector<unsigned char> Text() {
    std::string t;
    for (int i = 0; i < 150; i++)
        t += "TIME " + std::to_string(i * 2.5) + "\r\n1 " + std::to_string(i % 23) + " Color: " +
             std::to_string(i * 4099 % 16777216) + "\r\n";
    return std::vector<unsigned char>(t.begin(), t.end());
}

std::vector<unsigned char> Font() {
    std::vector<unsigned char> f;
    for (int glyph = 0; glyph < 107; glyph++)
        for (int i = 0; i < 14 * 14; i++) f.push_back((glyph * 7 + i / 14 * 3 + i % 14) % 11 < 5 ? 0xFF : 0);
    return f;
}

std::vector<unsigned char> Noise(size_t n) {
    std::vector<unsigned char> v(n);
    for (auto& b : v) b = NextByte();
    return v;
}

// Compressed when that is smaller, else scrambled: the archive's storage rule.
std::vector<unsigned char> Store(const std::vector<unsigned char>& plain) {
    // This leaves room for output larger than the input, so incompressible blocks such as
    // noise.raw still fit; size goes in as that capacity and comes back as the packed length.
    std::vector<unsigned char> packed(plain.size() + plain.size() / 8 + 256);
    ucl_uint size = (ucl_uint)packed.size();
    ucl_nrv2b_99_compress(plain.data(), (ucl_uint)plain.size(), packed.data(), &size, nullptr, 10, nullptr, nullptr);
    // Only a strictly smaller result is kept, so a stored block as long as its plain one is always
    // the scrambled form, which BM_RawUclDecompress relies on.
    if (size < plain.size()) {
        packed.resize(size);
        return packed;
    }
    std::vector<unsigned char> scrambled = plain;
    ScrambleBigfileBytes(scrambled.data(), (uint32_t)scrambled.size());
    return scrambled;
}

struct Fixture {
    std::vector<Block> blocks;  // the members, then the directory
    std::string path;
    size_t unpackedBytes = 0;

    Fixture() {
        ucl_init();
        blocks = {{"gfx\\sky.tga", Picture(320, 120), {}},   {"gfx\\logo.tga", Picture(128, 128), {}},
                  {"intro\\velmor.mod", Module(), {}},       {"bankfont14.dat", Font(), {}},
                  {"velmor.script", Text(), {}},             {"noise.raw", Noise(32768), {}}};
        std::vector<unsigned char> archive;
        std::vector<BigfileEntry> entries;
        for (Block& b : blocks) {
            b.stored = Store(b.plain);
            BigfileEntry e;
            // Zeroing first leaves the unused name bytes and any other fields at zero; the name
            // must fit in e.name.
            memset(&e, 0, sizeof e);
            strcpy(e.name, b.name.c_str());
            e.size = (uint32_t)b.plain.size();
            e.storedSize = (uint32_t)b.stored.size();
            // Members lie back to back from offset 0 in list order; the directory follows the last
            // one, and the footer records its offset and stored length.
            e.offset = (uint32_t)archive.size();
            entries.push_back(e);
            archive.insert(archive.end(), b.stored.begin(), b.stored.end());
            unpackedBytes += b.plain.size();
        }
        Block directory{"", std::vector<unsigned char>(entries.size() * sizeof(BigfileEntry)), {}};
        memcpy(directory.plain.data(), entries.data(), directory.plain.size());
        directory.stored = Store(directory.plain);
        BigfileFooter footer{(uint32_t)entries.size(), (uint32_t)archive.size(), (uint32_t)directory.stored.size()};
        archive.insert(archive.end(), directory.stored.begin(), directory.stored.end());
        unsigned char footerBytes[kBigfileFooterSize];
        EncodeBigfileFooter(footer, footerBytes);
        archive.insert(archive.end(), footerBytes, footerBytes + sizeof footerBytes);
        // The directory joins blocks last, with an empty name, so the archive benchmark stops one
        // short of it while the raw benchmark decodes it too.
        blocks.push_back(directory);

        // The process id keeps runs that happen at the same time from sharing one file.
        path = (std::filesystem::temp_directory_path() / ("lumora-bench-" + std::to_string(getpid()) + ".bigfile")).string();
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(archive.data(), 1, archive.size(), f);
        fclose(f);
        fprintf(stderr, "archive: %zu members, %zu bytes unpacked, %zu bytes stored\n", entries.size(),
                unpackedBytes, archive.size());
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& Data() {
    // The fixture is built on the first benchmark's first call, before its timed loop, and
    // destroyed at exit, which deletes the file.
    static Fixture fixture;
    return fixture;
}

void BM_ArchiveOpenAndUnpackAll(benchmark::State& state) {
    Fixture& data = Data();
    for (auto _ : state) {
        // Each iteration opens the archive anew and each member by its archive name, reading one
        // byte so the open cannot be dropped; throughput counts every member's unpacked bytes.
        Bigfile archive;
        archive.Open(data.path.c_str());
        for (size_t i = 0; i + 1 < data.blocks.size(); i++) {
            File file;
            file.Open(data.blocks[i].name.c_str());
            unsigned char first;
            file.Read(&first, 1, 1);
            benchmark::DoNotOptimize(first);
            file.Close();
        }
        archive.Close();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.unpackedBytes);
}
BENCHMARK(BM_ArchiveOpenAndUnpackAll)->Unit(benchmark::kMicrosecond);

void BM_RawUclDecompress(benchmark::State& state) {
    Fixture& data = Data();
    std::vector<std::vector<unsigned char>> out;
    // Output buffers are sized once, outside the timing, so only decoding and copying are
    // measured.
    for (const Block& b : data.blocks) out.emplace_back(b.plain.size());
    for (auto _ : state) {
        for (size_t i = 0; i < data.blocks.size(); i++) {
            const Block& b = data.blocks[i];
            if (b.stored.size() == b.plain.size()) {
                memcpy(out[i].data(), b.stored.data(), b.stored.size());
            } else {
                ucl_uint size = (ucl_uint)b.plain.size();
                // size goes in as the output capacity, the plain length.
                ucl_nrv2b_decompress_safe_8(b.stored.data(), (ucl_uint)b.stored.size(), out[i].data(), &size, nullptr);
            }
            benchmark::DoNotOptimize(out[i].data());
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.unpackedBytes);
}
BENCHMARK(BM_RawUclDecompress)->Unit(benchmark::kMicrosecond);

}  // namespace
