// The program's narrow strings on Windows (the command line's argv, fopen's
// names, what os.h hands back) are in the process's code page: UTF-8, by the
// program's manifest, on Windows 10 1903 and later. The system's own calls
// take wide strings; these convert between the two.
#pragma once

#include <string>

std::wstring WideFromNarrow(const std::string& text);
std::string NarrowFromWide(const std::wstring& text);
