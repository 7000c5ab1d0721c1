// The starter show's files (data/sources/new-show/, compiled in by
// cmake/new-show.cmake): what lumora --new writes into a new folder and the
// studio's "New show" opens over the shipped archive.
#pragma once

#include <cstddef>

struct NewShowFile {
    const unsigned char* bytes;
    size_t size;
};

// The script, CR LF line ends, saved as kScriptName.
extern const NewShowFile kNewShowScript;
// A short README for the new folder.
extern const NewShowFile kNewShowReadme;
