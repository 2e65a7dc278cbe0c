#pragma once

#include <span>
#include <string_view>

namespace deepvaults {

// A full-screen text: its heading bar on row 1 and its lines below.
struct TextScreen {
    std::string_view heading_bar;
    std::span<const std::string_view> lines;
};

}  // namespace deepvaults
