// The Bigfile archive: a packed, compressed or scrambled set of data files.
#pragma once

#include <cstdint>

#include "Base/System/utils.h"

class Bigfile {
public:
    // Reads the footer and the directory and adds the archive to the list of
    // open archives. The name is not copied: the caller keeps it alive.
    void Open(const char* archiveName);
    // Removes the archive from the list and frees the directory.
    void Close();
    // The unpacked size of the first member named name (lower-cased in place
    // first); 0 when there is none.
    int32_t MemberSize(char* name);
    // Unpacks or unscrambles the member into destination, which holds its size.
    void ReadMember(const char* name, void* destination);
};

// The archives that are open, in the order they were opened. The file layer
// searches them in this order.
using ArchiveList = List<Bigfile>;
extern ArchiveList gOpenArchives;
