// Writes the fuzz targets' generated seeds into the folder given: small TGA
// pictures through the tools' TGA writer (tga-*.tga) and NRV2B blocks with
// their output limit in front (nrv2b-*.bin), as the targets read them.
#include <cstdio>
#include <string>
#include <vector>

#include <ucl/ucl.h>

#include "Base/System/byte-order.h"
#include "tools/common/tga-writer.h"

namespace {

bool WriteNrv2b(const std::string& path, const std::string& plain) {
    std::vector<unsigned char> packed(plain.size() + plain.size() / 8 + 256);
    ucl_uint packedSize = (ucl_uint)packed.size();
    if (ucl_nrv2b_99_compress(reinterpret_cast<const unsigned char*>(plain.data()), (ucl_uint)plain.size(),
                              packed.data(), &packedSize, nullptr, 10, nullptr, nullptr) != UCL_E_OK)
        return false;
    uint32_t limit = (uint32_t)plain.size();
    unsigned char head[4];
    WriteLittle32(head, limit);
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = fwrite(head, 1, 4, out) == 4 && fwrite(packed.data(), 1, packedSize, out) == packedSize;
    return fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || ucl_init() != UCL_E_OK) {
        fprintf(stderr, "usage: make-seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = true;

    // A single pixel, a 3 x 2 picture with varied alpha and an opaque 8 x 5 one.
    uint32_t one[] = {0xFF112233};
    std::vector<uint32_t> small = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x01020304};
    std::vector<uint32_t> opaque(8 * 5);
    for (size_t i = 0; i < opaque.size(); i++) opaque[i] = 0xFF000000u | (uint32_t)(i * 0x050301);
    ok &= WriteTga((folder + "/tga-1x1.tga").c_str(), one, 1, 1);
    ok &= WriteTga((folder + "/tga-3x2.tga").c_str(), small.data(), 3, 2);
    ok &= WriteTga((folder + "/tga-8x5.tga").c_str(), opaque.data(), 8, 5);

    std::string text;
    while (text.size() < 600) text += "[EVENT]\r\nTIME\r\n0.5\r\n4 1 Color: 255\r\n";
    ok &= WriteNrv2b(folder + "/nrv2b-text.bin", text);
    ok &= WriteNrv2b(folder + "/nrv2b-short.bin", "ab");
    ok &= WriteNrv2b(folder + "/nrv2b-empty.bin", "");
    std::string runs(3000, 'x');
    for (size_t i = 0; i < runs.size(); i += 97) runs[i] = (char)('a' + i % 26);
    ok &= WriteNrv2b(folder + "/nrv2b-runs.bin", runs);

    if (!ok) perror(folder.c_str());
    return ok ? 0 : 1;
}
