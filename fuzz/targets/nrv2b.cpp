// The archive's measure of compressed blocks against the UCL decompressor:
// the size the measure finds is what the decompressor produces, and a block
// it accepts is one the decompressor unpacks. The first four bytes of the
// input are the output limit (little-endian, kept to 1 MiB), the rest the
// compressed block.
#include <vector>

#include <ucl/ucl.h>

#include "Base/System/bigfile-format.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(nrv2b) {
    static const bool started = ucl_init() == UCL_E_OK;
    if (!started) __builtin_trap();
    if (size < 4) return;
    uint32_t limit = ReadLittle32(data) % (1u << 20);
    const unsigned char* block = data + 4;
    uint32_t blockSize = (uint32_t)size - 4;

    uint32_t measured = 0;
    bool measuredOk = Nrv2bUnpackedSize(block, blockSize, limit, &measured);
    // The decompressor reads a few bytes past a damaged block's end: give it
    // a copy with a zero margin, as the memory manager's blocks have.
    std::vector<unsigned char> input(block, block + blockSize);
    input.resize(blockSize + 4, 0);
    std::vector<unsigned char> output(limit ? limit : 1);
    ucl_uint unpacked = limit;
    bool uclOk = ucl_nrv2b_decompress_safe_8(input.data(), blockSize, output.data(), &unpacked, nullptr) == UCL_E_OK;
    if (measuredOk != uclOk) __builtin_trap();
    if (measuredOk && measured != unpacked) __builtin_trap();
}
