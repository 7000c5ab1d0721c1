#include "Base/Program.h"

#include <cstdio>
#include <string>

#include "Base/Platform/os.h"
#include "Base/NewShow.h"
#include "Base/Preview.h"
#include "Base/Sessions.h"
#include "Base/ShowCheck.h"

int RunProgram(const ProgramOptions& options) {
    // What a build for another system leaves out is refused before anything
    // starts, as a bad command line is.
    if (!options.exportFile.empty() && !CanExportVideo()) {
        fputs("lumora: --export needs the Linux build (this build has no video encoder)\n", stderr);
        return 2;
    }
    if (!options.newShow.empty()) return MakeNewShow(options);
    if (options.check) return CheckShow(options);
    if (options.watch) return RunPreview(options);
    if (!options.exportFile.empty()) return RunExportSession(options);
    if (options.headless) return RunHeadlessSession(options);
    return RunPlaySession(options);
}

int ProgramMain(int argc, char** argv, const char* commit) {
    ProgramOptions options;
    std::string error;
    switch (ParseCommandLine(argc, argv, &options, &error)) {
    case ParseResult::Help:
        fputs(UsageText(), stdout);
        return 0;
    case ParseResult::Version:
        if (commit && *commit) printf("lumora %s (commit %s)\n", LUMORA_VERSION, commit);
        else printf("lumora %s\n", LUMORA_VERSION);
        return 0;
    case ParseResult::Error:
        // As other command-line tools say it: the fault and where to look.
        fprintf(stderr, "lumora: %s\nTry 'lumora --help' for more information.\n", error.c_str());
        return 2;
    case ParseResult::Run:
        break;
    }
    return RunProgram(options);
}
