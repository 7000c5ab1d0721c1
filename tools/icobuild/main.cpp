// icobuild PICTURE.png ICON.ico
//
// Wraps one PNG picture, as it is, into a Windows icon file: a 6-byte header,
// one 16-byte entry and the PNG's bytes (Windows reads PNG pictures in icons
// since Vista and scales them for the smaller sizes). The picture's size
// comes from its IHDR chunk; sizes up to 256x256 fit an icon.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int Fail(const char* file, const char* fault) {
    fprintf(stderr, "icobuild: %s: %s\n", file, fault);
    return 1;
}

uint32_t ReadBig32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

void PutLittle(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back((unsigned char)(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: icobuild PICTURE.png ICON.ico\n");
        return 2;
    }
    const char* pngName = argv[1];
    const char* icoName = argv[2];
    FILE* in = fopen(pngName, "rb");
    if (!in) return Fail(pngName, "can't open");
    std::vector<unsigned char> png;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, in)) > 0) png.insert(png.end(), chunk, chunk + n);
    bool readFailed = ferror(in);
    fclose(in);
    if (readFailed) return Fail(pngName, "can't read");

    // The signature, then IHDR first: length 13, "IHDR", width, height.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 33 || memcmp(png.data(), kSignature, 8) != 0 || memcmp(png.data() + 12, "IHDR", 4) != 0)
        return Fail(pngName, "not a PNG picture");
    uint32_t width = ReadBig32(png.data() + 16);
    uint32_t height = ReadBig32(png.data() + 20);
    if (width < 1 || width > 256 || height < 1 || height > 256)
        return Fail(pngName, "an icon is 1 to 256 pixels wide and high");

    std::vector<unsigned char> ico;
    PutLittle(ico, 0, 2);  // reserved
    PutLittle(ico, 1, 2);  // an icon (not a cursor)
    PutLittle(ico, 1, 2);  // one picture
    ico.push_back((unsigned char)(width & 0xff));   // 256 is written as 0
    ico.push_back((unsigned char)(height & 0xff));
    ico.push_back(0);         // no palette
    ico.push_back(0);         // reserved
    PutLittle(ico, 1, 2);     // colour planes
    PutLittle(ico, 32, 2);    // bits a pixel
    PutLittle(ico, (uint32_t)png.size(), 4);
    PutLittle(ico, 6 + 16, 4);  // where the picture starts
    ico.insert(ico.end(), png.begin(), png.end());

    FILE* out = fopen(icoName, "wb");
    if (!out) return Fail(icoName, "can't create");
    bool wrote = fwrite(ico.data(), 1, ico.size(), out) == ico.size();
    if (fclose(out) != 0) wrote = false;
    if (!wrote) {
        remove(icoName);
        return Fail(icoName, "can't write");
    }
    return 0;
}
