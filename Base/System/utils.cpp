/*
 * Holds the fatal hook and box as globals; FatalError formats a fault without a file for
 * FatalFault, which calls the hook, prints, shows the box and exits.
 */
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
FatalErrorHook SetFatalErrorHook(FatalErrorHook hook) {
    // The hook that was installed before goes back to the caller, so a guard can restore it on its
    // way out.
    FatalErrorHook outer = gFatalHook;
    gFatalHook = hook;
    return outer;
}

void ThrowShowFault(const ShowFault& fault) { throw fault; }

std::string ShowFault::Text() const {
    if (file.empty()) return message;
    if (line <= 0) return file + ": " + message;
    return file + ", line " + std::to_string(line) + ": " + message;
}

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[sizeof gFatalText];
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FatalFault(ShowFault{"", 0, text});
}

void FatalFault(const ShowFault& fault) {
    // The hook runs before any output; if it throws, nothing is printed and the program does not
    // exit.
    if (gFatalHook) gFatalHook(fault);

    snprintf(gFatalText, sizeof gFatalText, "%s", fault.Text().c_str());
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
