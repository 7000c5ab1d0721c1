// bigpack: the archive builder. Shared declarations of its commands.
#pragma once

#include <string>
#include <vector>

// Prints "bigpack: <message>" on stderr and exits with code 1.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints "bigpack: warning: <message>" on stderr; the command goes on.
void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// bigpack create ARCHIVE [-C DIR] PATH...  (arguments after "create")
int CreateArchive(const std::vector<std::string>& arguments);
// bigpack list ARCHIVE
int ListArchive(const std::string& archive);
// bigpack extract ARCHIVE DIR [NAME...]
int ExtractArchive(const std::string& archive, const std::string& directory,
                   const std::vector<std::string>& names);
