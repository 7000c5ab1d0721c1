// The Bigfile archive: one file that packs the program's data files, each
// stored NRV2B-compressed or scrambled with a short key (layout in
// bigfile-format.h). Only read: nothing in the program writes an archive.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Base/System/bigfile-format.h"
#include "Base/System/utils.h"

class Bigfile {
public:
    Bigfile() = default;
    // Closes an archive still open, so the list never points at a dead object.
    ~Bigfile() { Close(); }
    Bigfile(const Bigfile&) = delete;
    Bigfile& operator=(const Bigfile&) = delete;

    // Reads the footer and the directory and appends the archive to the list of
    // open archives. The archive file itself is opened through File, so it may
    // come from an archive opened earlier. The name is not copied: the caller
    // keeps it alive until Close. A damaged footer or directory is fatal
    // ("Damaged archive <name>: <what is wrong>").
    void Open(const char* archiveName);
    // Removes the archive from the list and frees the directory; does nothing
    // when it is not open.
    void Close();
    // Lower-cases name in place (A-Z only), then returns the size of the first
    // entry whose name equals it byte for byte; 0 when there is none. No
    // separator conversion: "intro/velmor.mod" does not find "intro\velmor.mod".
    // A member of size 0 thus counts as absent.
    int32_t MemberSize(char* name);
    // Returns the member unpacked or unscrambled, in a new block of its size
    // from the memory manager (the caller frees it). Only for a name for which
    // MemberSize just returned nonzero. Reopens the archive file for every
    // call. The stored bytes are read and checked to unpack to the member's
    // size before that size is allocated: damaged member data is fatal, also
    // when it claims more than any memory holds. Each member read is kept
    // unpacked, beside its stored bytes, for the life of this object (also
    // across Close and Open): a later read of the same stored bytes copies it
    // rather than unpacking again.
    unsigned char* ReadMember(const char* name);

    // The directory as read, for tests, tools and fuzz targets: entry i from 0
    // to EntryCount() - 1 (0 while closed).
    int32_t EntryCount() const { return entryCount; }
    const BigfileEntry* Entry(int32_t i) const { return &directory[i]; }

private:
    const BigfileEntry* FindEntry(const char* name) const;

    const char* archiveName = nullptr;  // not owned
    int32_t entryCount = 0;
    BigfileEntry* directory = nullptr;  // entryCount entries (memory manager); null while closed
    bool reading = false;               // inside ReadMember: guards against an archive holding itself
    struct UnpackedMember {
        std::string stored, member;
    };
    std::map<std::string, UnpackedMember> keptMembers;  // by member name: the last read of each
};

// The archives that are open, in the order they were opened; the file layer
// searches them in this order. Its cursor is shared with that search.
using ArchiveList = List<Bigfile>;
extern ArchiveList gOpenArchives;
