#include "Base/Platform/sound-module.h"
#include "Base/Platform/sound.h"

#include <libopenmpt/libopenmpt.h>

openmpt_module* CreateModule(const void* bytes, int32_t size) {
    if (!bytes || size <= 0) return nullptr;
    // Silent: a refused module is reported by the caller's own rule.
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes, (size_t)size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    // The show may outlast the song: it starts again from its loop point.
    if (module) openmpt_module_set_repeat_count(module, -1);
    return module;
}

double ModuleDurationSeconds(const void* bytes, int32_t size) {
    openmpt_module* module = CreateModule(bytes, size);
    if (!module) return -1;
    double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds;
}
