// bigpack create: collects the input files, names them the way the program
// asks for them and writes them as an archive with the program's archive
// writer (bigfile-writer.h: members in argument order, each stored compressed
// or scrambled, then the directory and the footer).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "Base/Platform/png/png-picture.h"
#include "Base/System/bigfile-format.h"
#include "Base/System/bigfile-writer.h"
#include "tools/bigpack/bigpack.h"

namespace fs = std::filesystem;

namespace {

struct Input {
    std::string name;  // member name: lower case, '\' between folders
    fs::path path;     // the file on disk
    bool picture;      // a PNG, stored converted (png-picture.h)
};

// The directory a relative path starts from, as an absolute path without a
// trailing separator.
fs::path AbsoluteDirectory(const fs::path& directory) {
    fs::path normal = fs::absolute(directory).lexically_normal();
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

bool EndsWith(const std::string& text, const char* suffix) {
    size_t n = strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// A PNG is packed as the picture the effects read (png-picture.h), under the
// same name with ".tga" in place of ".png".
bool IsPicture(const std::string& memberName) { return EndsWith(memberName, ".png"); }

std::string MemberName(const fs::path& base, const fs::path& file) {
    fs::path relative = fs::absolute(file).lexically_normal().lexically_relative(base);
    std::string name = relative.generic_string();
    if (relative.empty() || name == "." || name == ".." || name.compare(0, 3, "../") == 0)
        Fail("%s does not lie below %s", file.c_str(), base.c_str());
    for (char& c : name) {
        if (c == '/') c = '\\';
        else if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    }
    return name;
}

// Adds the file at base/argument, or every regular file below it when it is a
// directory (in name order, so archives come out the same on every run).
void Collect(const fs::path& base, const std::string& argument, std::vector<Input>& inputs) {
    fs::path path = argument.empty() ? fs::path() : (base / argument).lexically_normal();
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (argument.empty() || !fs::exists(status)) Fail("%s: no such file or directory", path.c_str());

    std::vector<fs::path> files;
    if (fs::is_directory(status)) {
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) files.push_back(it->path());
        if (error) Fail("%s: %s", path.c_str(), error.message().c_str());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(status)) {
        files.push_back(path);
    } else {
        Fail("%s: not a regular file or directory", path.c_str());
    }
    fs::path absoluteBase = AbsoluteDirectory(base);
    for (const fs::path& file : files) {
        std::string name = MemberName(absoluteBase, file);
        bool picture = IsPicture(name);
        if (picture) name.replace(name.size() - 4, 4, ".tga");
        inputs.push_back(Input{name, file, picture});
    }
}

std::vector<unsigned char> ReadWholeFile(const fs::path& path) {
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream) Fail("%s: cannot open: %s", path.c_str(), strerror(errno));
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, stream)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kBigfileMaxBlockSize) Fail("%s: larger than 2 GiB", path.c_str());
    }
    bool failed = ferror(stream);
    fclose(stream);
    if (failed) Fail("%s: read error", path.c_str());
    return bytes;
}

// The script reader takes CR LF line ends and drops the last character of a
// line that ends in a bare LF; texts are read the same way.
void WarnAboutBareLineFeeds(const Input& input, const std::vector<unsigned char>& bytes) {
    if (!EndsWith(input.name, ".script") && !EndsWith(input.name, ".txt")) return;
    size_t bare = 0;
    for (size_t i = 0; i < bytes.size(); i++)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) bare++;
    if (bare)
        Warn("%s: %zu line(s) end in a bare LF; the script reader expects CR LF and "
             "loses the last character of such lines",
             input.path.c_str(), bare);
}

bool WriteAll(FILE* stream, const void* bytes, size_t count) {
    return count == 0 || fwrite(bytes, 1, count, stream) == count;
}

}  // namespace

int CreateArchive(const std::vector<std::string>& arguments) {
    const std::string& archive = arguments[0];

    std::vector<Input> inputs;
    fs::path base = ".";
    bool anyPath = false;
    for (size_t i = 1; i < arguments.size(); i++) {
        if (arguments[i] == "-C") {
            if (i + 1 >= arguments.size()) Fail("-C needs a directory");
            base = arguments[++i];
            if (!fs::is_directory(base)) Fail("%s: not a directory", base.c_str());
            continue;
        }
        Collect(base, arguments[i], inputs);
        anyPath = true;
    }
    if (!anyPath) Fail("create needs at least one path to pack");

    // An earlier archive of the same name below a packed directory is not data.
    std::erase_if(inputs, [&](const Input& input) {
        std::error_code error;
        return fs::equivalent(input.path, archive, error);
    });

    std::map<std::string, fs::path> seen;
    for (const Input& input : inputs) {
        if (input.name.size() >= kBigfileNameSize)
            Fail("member name %s (from %s) is longer than %u characters", input.name.c_str(),
                 input.path.c_str(), kBigfileNameSize - 1);
        auto [it, added] = seen.emplace(input.name, input.path);
        if (!added)
            Fail("two files have the member name %s: %s and %s", input.name.c_str(),
                 it->second.c_str(), input.path.c_str());
    }

    std::vector<BigfileMember> members(inputs.size());
    uint64_t unpackedTotal = 0;
    for (size_t i = 0; i < inputs.size(); i++) {
        const Input& input = inputs[i];
        std::vector<unsigned char> plain = ReadWholeFile(input.path);
        if (input.picture) {
            std::vector<unsigned char> tga;
            std::string fault;
            if (!PngToTga(plain.data(), plain.size(), &tga, &fault)) Fail("%s: %s", input.path.c_str(), fault.c_str());
            plain.swap(tga);
        }
        WarnAboutBareLineFeeds(input, plain);
        if (plain.empty()) Warn("%s: empty; the program treats an empty member as absent", input.path.c_str());
        unpackedTotal += plain.size();
        members[i] = BigfileMember{input.name, std::move(plain)};
    }
    std::vector<unsigned char> bytes;
    std::string problem;
    if (!WriteBigfile(members, &bytes, &problem)) Fail("%s: %s", archive.c_str(), problem.c_str());

    // Write beside the target and rename at the end, so a failed run never
    // leaves a half-written archive where the program looks for one.
    std::string temporary = archive + ".part";
    FILE* stream = fopen(temporary.c_str(), "wb");
    if (!stream) Fail("%s: cannot create: %s", temporary.c_str(), strerror(errno));
    if (!WriteAll(stream, bytes.data(), bytes.size())) {
        fclose(stream);
        remove(temporary.c_str());
        Fail("%s: write error", temporary.c_str());
    }
    if (fclose(stream) != 0) {
        remove(temporary.c_str());
        Fail("%s: write error", temporary.c_str());
    }
    if (rename(temporary.c_str(), archive.c_str()) != 0) {
        remove(temporary.c_str());
        Fail("%s: cannot replace: %s", archive.c_str(), strerror(errno));
    }
    printf("%s: %zu member%s, %llu bytes stored in %llu\n", archive.c_str(), members.size(),
           members.size() == 1 ? "" : "s", (unsigned long long)unpackedTotal, (unsigned long long)bytes.size());
    return 0;
}
