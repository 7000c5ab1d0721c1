// Module loading shared by the sound back ends (libopenmpt, Platform only).
#pragma once

#include <cstdint>

struct openmpt_module;

// A module made from the bytes (libopenmpt copies them), set to loop for
// ever, or null when libopenmpt refuses them. Free with openmpt_module_destroy.
openmpt_module* CreateModule(const void* bytes, int32_t size);
