// The script loader: declarations, events and commands of a script file.
#include "Base/System/fx-processor.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(script) {
    std::string path = WriteFuzzFile(data, size, ".script");
    FxProcessor processor;
    processor.LoadScript(path.c_str());
    // Walk what was loaded, as the timeline does.
    for (int32_t i = 0; i < processor.DeclarationCount(); i++) processor.DeclarationAt(i);
    for (int32_t i = 0; i < processor.EventCount(); i++) {
        ScriptEvent* event = processor.EventAt(i);
        for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
        }
    }
}
