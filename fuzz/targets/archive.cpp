// The archive: footer, directory and every member, read through File as the
// program reads them (whole, then by seeks and small reads).
#include <cstring>
#include <vector>

#include "Base/System/File.h"
#include "Base/System/bigfile.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(archive) {
    std::string path = WriteFuzzFile(data, size, ".bigfile");
    Bigfile archive;
    archive.Open(path.c_str());
    for (int32_t i = 0; i < archive.EntryCount(); i++) {
        char name[kBigfileNameSize];
        memcpy(name, archive.Entry(i)->name, sizeof name);
        // A member of size 0 counts as absent, and File would go on to the
        // disk: only members the archive supplies are opened.
        if (archive.MemberSize(name) == 0) continue;
        File file;
        file.Open(name);
        int32_t memberSize = file.Size();
        std::vector<unsigned char> bytes((size_t)memberSize + 16);
        file.Read(bytes.data(), 1, memberSize);
        file.Seek(-3, 2);
        file.Read(bytes.data(), 4, 4);
        file.Seek(memberSize / 2, 0);
        while (file.Read(bytes.data(), 7, 1)) {
        }
        file.Close();
    }
    archive.Close();
}
