// Whole files for the data tools: each reads its source in one piece and
// writes its output in one piece.
#pragma once

#include <cstddef>
#include <string>

// The bytes of the file at path into *out. False when it cannot be opened or
// read to its end.
bool ReadFileBytes(const char* path, std::string* out);

// Writes size bytes to the file at path, replacing it. False when the file
// cannot be created or not every byte reaches it (a failed close included).
bool WriteFileBytes(const char* path, const void* data, size_t size);
