// The show's files, named once for every run mode: the archive beside the
// program, and the music module and the script inside it.
#pragma once

#include <string>
#include <vector>

constexpr char kArchiveName[] = "velmorquenta.bigfile";
constexpr char kModuleName[] = "intro\\velmor.mod";
constexpr char kScriptName[] = "velmor.script";

// Where the archive is read from. A name the caller gave (--archive) with a
// folder in it is used as it is; a bare name is looked up like the default
// one and, found nowhere, returned as given (opening it names the fault). The
// default name is looked up in ArchivePlaces of the program's folder, in
// order; found nowhere, the plain name is returned and looked (when given)
// gets the places tried, for the message.
std::string FindArchive(const std::string& given, std::vector<std::string>* looked = nullptr);

// FindArchive for a run: when the default archive is found nowhere, a fatal
// error gives the file layer's own message followed by the places it looked.
std::string FindArchiveOrFail(const std::string& given);

// The places an archive of that name is looked for, in order: the current
// folder, beside the program, then ../share/lumora/ beside the program (an
// installed tree). programFolder empty: the current folder only.
std::vector<std::string> ArchivePlaces(const std::string& programFolder, const std::string& name = kArchiveName);
// FindArchive as if the program lay in programFolder (tests).
std::string FindArchiveFrom(const std::string& given, const std::string& programFolder,
                            std::vector<std::string>* looked);
