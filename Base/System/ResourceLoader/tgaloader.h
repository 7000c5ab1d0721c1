// The loader of uncompressed 32-bit TGA images for the resource manager.
#pragma once

class TgaLoader {
public:
};

extern TgaLoader gTgaLoader;
