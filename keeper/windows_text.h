#pragma once

// Text between the game, which speaks UTF-8, and Windows' wide-character calls.
#include <string>
#include <string_view>

namespace keeper::windows_text {

std::wstring wide(std::string_view utf8_text);
std::string utf8(std::wstring_view wide_text);

}  // namespace keeper::windows_text
