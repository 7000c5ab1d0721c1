#include "Base/System/bigfile.h"

#include <cstring>
#include <string>

#include <ucl/ucl.h>

#include "Base/System/File.h"

void Bigfile::Open(const char* name) {
    Close();
    if (ucl_init() != UCL_E_OK) FatalError("The UCL library failed to start");

    File file;
    file.Open(name);
    int32_t fileSize = file.Size();
    char problem[kBigfileProblemSize];

    unsigned char footerBytes[kBigfileFooterSize];
    if (fileSize < (int32_t)kBigfileFooterSize) {
        file.Close();
        FatalError("Damaged archive %s: too short to hold its footer", name);
    }
    file.Seek(-(int32_t)kBigfileFooterSize, 2);
    file.Read(footerBytes, 1, kBigfileFooterSize);
    BigfileFooter footer = DecodeBigfileFooter(footerBytes);
    if (!CheckBigfileFooter(footer, (uint64_t)fileSize, problem)) {
        file.Close();
        FatalError("Damaged archive %s: %s", name, problem);
    }

    // Both sizes fit 31 bits: the footer check bounds them by the file size and
    // by kBigfileMaxBlockSize. The stored directory lies inside the file, so
    // reading it allocates no more than the file holds; what it claims to
    // unpack to is measured before that is allocated.
    int32_t count = (int32_t)footer.entryCount;
    uint32_t directorySize = footer.entryCount * kBigfileEntrySize;
    auto* stored = static_cast<unsigned char*>(MEM_ALLOC(footer.directoryStoredSize));
    file.Seek((int32_t)footer.directoryOffset, 0);
    if (footer.directoryStoredSize) file.Read(stored, 1, (int32_t)footer.directoryStoredSize);
    file.Close();
    if (!BlockUnpacksToSize(stored, footer.directoryStoredSize, directorySize)) {
        MEM_FREE(stored);
        FatalError("Damaged archive %s: the directory does not unpack to %d entries", name, count);
    }

    auto* entries = static_cast<BigfileEntry*>(MEM_ALLOC(directorySize));
    bool unpacked = UnpackBigfileDirectory(stored, footer, (uint64_t)fileSize, entries, problem);
    MEM_FREE(stored);
    if (!unpacked) {
        MEM_FREE(entries);
        FatalError("Damaged archive %s: %s", name, problem);
    }

    archiveName = name;
    entryCount = count;
    directory = entries;
    gOpenArchives.Append(this);
}

void Bigfile::Close() {
    if (!directory) return;
    gOpenArchives.Remove(this);
    MEM_FREE(directory);
    directory = nullptr;
    entryCount = 0;
}

const BigfileEntry* Bigfile::FindEntry(const char* name) const {
    // Directory order: among equal names the first one wins. Every entry's name
    // was checked to end within its field at Open.
    for (int32_t i = 0; i < entryCount; i++)
        if (strcmp(directory[i].name, name) == 0) return &directory[i];
    return nullptr;
}

int32_t Bigfile::MemberSize(char* name) {
    for (char* c = name; *c; c++)
        if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
    if (!directory) return 0;
    const BigfileEntry* entry = FindEntry(name);
    return entry ? (int32_t)entry->size : 0;  // sizes were checked to fit 31 bits
}

unsigned char* Bigfile::ReadMember(const char* name) {
    const BigfileEntry* entry = directory ? FindEntry(name) : nullptr;
    if (!entry) FatalError("Archive %s has no member %s", archiveName, name);
    // Reading a member reopens the archive through the file layer; an archive
    // that holds a member with its own name would recurse without end.
    if (reading) FatalError("Damaged archive %s: it holds itself as member %s", archiveName, name);
    reading = true;

    File file;
    file.Open(archiveName);
    // The file may have changed since Open: check the member against it again,
    // so a short read cannot leave part of the buffer unread, and the stored
    // bytes allocated below are no more than the file holds.
    char problem[kBigfileProblemSize];
    if (!CheckBigfileEntry(*entry, (uint32_t)(entry - directory), (uint64_t)file.Size(), problem)) {
        file.Close();
        reading = false;
        FatalError("Damaged archive %s: %s", archiveName, problem);
    }
    auto* stored = static_cast<unsigned char*>(MEM_ALLOC(entry->storedSize));
    file.Seek((int32_t)entry->offset, 0);
    if (entry->storedSize) file.Read(stored, 1, (int32_t)entry->storedSize);
    file.Close();
    reading = false;

    // The same stored bytes as at the last read unpack to the same member: the
    // copy kept then serves (the preview loads the show again at every edit).
    unsigned char* member = nullptr;
    std::string storedBytes((const char*)stored, entry->storedSize);
    auto kept = keptMembers.find(entry->name);
    if (kept != keptMembers.end() && kept->second.stored == storedBytes && kept->second.member.size() == entry->size) {
        MEM_FREE(stored);
        member = static_cast<unsigned char*>(MEM_ALLOC(entry->size));
        if (entry->size) memcpy(member, kept->second.member.data(), entry->size);
        return member;
    }

    // The member's size is allocated only once the stored bytes are known to
    // unpack to it.
    if (BlockUnpacksToSize(stored, entry->storedSize, entry->size)) {
        member = static_cast<unsigned char*>(MEM_ALLOC(entry->size));
        if (!UnpackBigfileBlock(stored, entry->storedSize, member, entry->size)) {
            MEM_FREE(member);
            member = nullptr;
        }
    }
    MEM_FREE(stored);
    if (!member) FatalError("Damaged archive %s: member %s does not unpack to its size", archiveName, name);
    keptMembers[entry->name] = UnpackedMember{std::move(storedBytes), std::string((const char*)member, entry->size)};
    return member;
}
