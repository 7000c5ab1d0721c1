// The script loader: declarations, events and commands of a script file.
#include "Base/System/fx-processor.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(script) {
    std::string path = WriteFuzzFile(data, size, ".script");
    FxProcessor processor;
    processor.LoadScript(path.c_str());
    // Walk what was loaded.
    processor.DeclarationCount();
    for (ScriptEvent* event = processor.CurrentEvent(); event; event = nullptr)
        for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
        }
}
