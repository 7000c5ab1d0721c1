// Key codes: SDL scancodes (USB usage numbers) to the DirectInput / PC set-1
// scan codes the keyboard service and the effects use.
#pragma once

#include <cstdint>

// The set-1 code (extended keys as 0x80 | code, as DirectInput numbers them)
// for an SDL scancode; 0 for a key without one.
int32_t ScanCodeFromSdl(int sdlScancode);
