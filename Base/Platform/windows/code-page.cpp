/*
 * Converts strings between the process's code page and UTF-16, each in two calls: the first, with
 * no buffer, measures the result, and the second fills a string of that length.
 */
#include "Base/Platform/windows/code-page.h"

#include <windows.h>

std::wstring WideFromNarrow(const std::string& text) {
    if (text.empty()) return std::wstring();
    int size = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
    // A failed measure returns 0, which gives an empty result rather than a negative length.
    std::wstring result(size > 0 ? size : 0, L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), result.data(), size);
    return result;
}

std::string NarrowFromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), result.data(), size, nullptr, nullptr);
    return result;
}
