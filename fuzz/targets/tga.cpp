// The TGA loader: header checks, pixels and the flip to top-down.
#include "Base/System/ResourceLoader/tgaloader.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(tga) {
    std::string path = WriteFuzzFile(data, size, ".tga");
    auto* image = static_cast<TgaImageRecord*>(gTgaLoader.Load(path.c_str()));
    // Every pixel is readable.
    uint32_t sum = 0;
    for (int64_t i = 0; i < (int64_t)image->width * image->height; i++) sum += image->pixels[i];
    (void)sum;
    gTgaLoader.Unload(image);
}
