// The show's files, named once for every run mode: the archive beside the
// program, and the music module and the script inside it.
#pragma once

#include <string>

constexpr char kArchiveName[] = "velmorquenta.bigfile";
constexpr char kModuleName[] = "intro\\velmor.mod";
constexpr char kScriptName[] = "velmor.script";

// Where the archive is read from. A name the caller gave (--archive) is used
// as it is; the default name is looked up in the current folder, then beside
// the executable, and used as it is when in neither (so the file layer's
// fatal message names it).
std::string FindArchive(const std::string& given);
