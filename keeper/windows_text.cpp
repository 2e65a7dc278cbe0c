/*
 * Converts text each way with two passes of one Windows call: the first measures, the second fills
 * a string of that size.
 */
#include "keeper/windows_text.h"

#include <windows.h>

namespace keeper::windows_text {

std::wstring wide(std::string_view utf8_text) {
    // The call fails on a length of zero.
    if (utf8_text.empty()) return {};
    const int length = static_cast<int>(utf8_text.size());
    // With flags 0, malformed bytes become U+FFFD instead of failing the call.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), length, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), length, converted.data(), size);
    return converted;
}

std::string utf8(std::wstring_view wide_text) {
    if (wide_text.empty()) return {};
    const int length = static_cast<int>(wide_text.size());
    // An explicit length means no terminator is counted: a lone é gives 2.
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), length, converted.data(), size, nullptr,
                          nullptr);
    return converted;
}

}  // namespace keeper::windows_text
