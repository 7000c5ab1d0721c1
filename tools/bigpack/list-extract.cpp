// bigpack list and extract: read an archive with the same checks as the
// program's reader, so a damaged archive is reported, never trusted.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "Base/System/bigfile-format.h"
#include "tools/bigpack/bigpack.h"

namespace fs = std::filesystem;

namespace {

struct Archive {
    std::vector<unsigned char> bytes;  // the whole archive file
    std::vector<BigfileEntry> entries;
};

Archive ReadArchive(const std::string& path) {
    Archive archive;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream) Fail("%s: cannot open: %s", path.c_str(), strerror(errno));
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, stream)) > 0) {
        archive.bytes.insert(archive.bytes.end(), chunk, chunk + n);
        if (archive.bytes.size() > kBigfileMaxBlockSize) Fail("%s: larger than 2 GiB", path.c_str());
    }
    bool failed = ferror(stream);
    fclose(stream);
    if (failed) Fail("%s: read error", path.c_str());

    char problem[kBigfileProblemSize];
    uint64_t size = archive.bytes.size();
    if (size < kBigfileFooterSize) Fail("damaged archive %s: too short to hold its footer", path.c_str());
    BigfileFooter footer = DecodeBigfileFooter(archive.bytes.data() + size - kBigfileFooterSize);
    if (!CheckBigfileFooter(footer, size, problem)) Fail("damaged archive %s: %s", path.c_str(), problem);
    archive.entries.resize(footer.entryCount);
    if (!UnpackBigfileDirectory(archive.bytes.data() + footer.directoryOffset, footer, size,
                                archive.entries.data(), problem))
        Fail("damaged archive %s: %s", path.c_str(), problem);
    return archive;
}

std::vector<unsigned char> Unpack(const Archive& archive, const BigfileEntry& entry, const std::string& path) {
    std::vector<unsigned char> plain(entry.size);
    if (!UnpackBigfileBlock(archive.bytes.data() + entry.offset, entry.storedSize, plain.data(), entry.size))
        Fail("damaged archive %s: member %s does not unpack to its size", path.c_str(), entry.name);
    return plain;
}

// The file a member goes to: its name's folders below directory. Names that
// would climb out of directory are refused.
fs::path TargetPath(const fs::path& directory, const BigfileEntry& entry) {
    fs::path target = directory;
    std::string name = entry.name;
    size_t start = 0;
    while (true) {
        size_t end = name.find('\\', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos)
            Fail("member name %s is not a safe relative path", entry.name);
        target /= part;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return target;
}

void WriteMember(const fs::path& target, const std::vector<unsigned char>& bytes) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) Fail("%s: %s", target.parent_path().c_str(), error.message().c_str());
    FILE* stream = fopen(target.c_str(), "wb");
    if (!stream) Fail("%s: cannot create: %s", target.c_str(), strerror(errno));
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    if (fclose(stream) != 0 || !ok) Fail("%s: write error", target.c_str());
}

std::string LowerCase(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return name;
}

}  // namespace

int ListArchive(const std::string& path) {
    Archive archive = ReadArchive(path);
    for (const BigfileEntry& entry : archive.entries)
        printf("%-31s %10u %10u %s\n", entry.name, entry.size, entry.storedSize,
               entry.size == entry.storedSize ? "scrambled" : "nrv2b");
    return 0;
}

int ExtractArchive(const std::string& path, const std::string& directory,
                   const std::vector<std::string>& names) {
    Archive archive = ReadArchive(path);
    std::set<std::string> written;
    auto extract = [&](const BigfileEntry& entry) {
        WriteMember(TargetPath(directory, entry), Unpack(archive, entry, path));
        written.insert(entry.name);
    };

    if (names.empty()) {
        // Like the program, the first of several equal names wins.
        for (const BigfileEntry& entry : archive.entries) {
            if (written.count(entry.name)) {
                Warn("skipped a later member that is also named %s", entry.name);
                continue;
            }
            extract(entry);
        }
        return 0;
    }
    for (const std::string& wanted : names) {
        std::string name = LowerCase(wanted);
        const BigfileEntry* found = nullptr;
        for (const BigfileEntry& entry : archive.entries)
            if (name == entry.name) {
                found = &entry;
                break;
            }
        if (!found) Fail("%s has no member %s", path.c_str(), name.c_str());
        if (!written.count(found->name)) extract(*found);
    }
    return 0;
}
