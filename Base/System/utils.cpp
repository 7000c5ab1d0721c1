#include "Base/System/utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// Every message of the program is short; vsnprintf truncates a longer one.
char gFatalText[2048];
FatalErrorBox gFatalBox = nullptr;
FatalErrorHook gFatalHook = nullptr;
}  // namespace

void SetFatalErrorBox(FatalErrorBox box) { gFatalBox = box; }
void SetFatalErrorHook(FatalErrorHook hook) { gFatalHook = hook; }

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(gFatalText, sizeof gFatalText, format, args);
    va_end(args);

    if (gFatalHook) gFatalHook(gFatalText);
    fprintf(stderr, "Fatal Error: %s\n", gFatalText);
    fflush(stderr);
    if (gFatalBox) {
        FatalErrorBox box = gFatalBox;
        gFatalBox = nullptr;  // a failing box must not recurse
        box("Fatal Error", gFatalText);
    }
    exit(1);
}

void DebugMessage(const char* message, const char* file, int line) {
    char prefix[1024];
    snprintf(prefix, sizeof prefix, "[MSG] %s %d : ", file, line);
    fputs(prefix, stderr);
    fputs(message, stderr);
    fputs("\n", stderr);
}
