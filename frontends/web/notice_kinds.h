#pragma once

#include <span>
#include <string_view>

// The kinds of the game's words that the page's scripts hear ("deepvaults-notice" events), each
// named after the front end's call that tells it. Written here once: the build writes the same
// names into the page's module page_terms.js (tools/write_page_terms.cpp).
namespace web {

enum class NoticeKind { screen_text, reading_command, typed_line, time_left, time_threshold };

struct NoticeName {
    NoticeKind kind;
    std::string_view name;
};

inline constexpr NoticeName kNoticeNames[] = {
    {NoticeKind::screen_text, "screen_text"},
    {NoticeKind::reading_command, "reading_command"},
    {NoticeKind::typed_line, "typed_line"},
    {NoticeKind::time_left, "time_left"},
    {NoticeKind::time_threshold, "time_threshold"},
};

// The kind's name, NUL-terminated.
constexpr std::string_view name_of(NoticeKind kind) {
    for (const NoticeName& notice : kNoticeNames) {
        if (notice.kind == kind) return notice.name;
    }
    return {};
}

}  // namespace web
