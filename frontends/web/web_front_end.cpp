#include "frontends/web/web_front_end.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "frontends/render/cell_renderer.h"
#include "frontends/render/palette.h"
#include "frontends/web/page_calls.h"
#include "frontends/web/page_entry_points.h"

namespace web {

namespace {

std::uint32_t rgba_of(const render::Rgb& colour, std::uint32_t alpha = 255) {
    return colour.red | (colour.green << 8) | (colour.blue << 16) | (alpha << 24);
}

}  // namespace

WebFrontEnd::WebFrontEnd() : rgba_(render::kPixelCount) {
    serve_page_calls(this);
    page::attach();  // keys pressed while the page loaded come in now
}

WebFrontEnd::~WebFrontEnd() {
    stop_serving_page_calls(this);
}

void WebFrontEnd::open(const std::string& title, screen::KeyboardInput& keyboard) {
    set_title(title);
    keyboard_ = &keyboard;
    for (const screen::KeyEvent& key : early_keys_) keyboard.deliver(key);
    early_keys_.clear();
}

void WebFrontEnd::close() {
    keyboard_ = nullptr;
}

void WebFrontEnd::set_title(const std::string& title) {
    page::set_title(title);
}

void WebFrontEnd::set_icon(const screen::IconImage& icon) {
    std::vector<std::uint32_t> rgba(icon.argb.size());
    std::transform(icon.argb.begin(), icon.argb.end(), rgba.begin(), [](std::uint32_t argb) {
        const render::Rgb colour{static_cast<std::uint8_t>(argb >> 16),
                                 static_cast<std::uint8_t>(argb >> 8),
                                 static_cast<std::uint8_t>(argb)};
        return rgba_of(colour, argb >> 24);
    });
    page::set_icon(rgba.data(), icon.size);
}

void WebFrontEnd::show(const screen::Frame& frame, screen::FrameWait /*drawn at once, always*/) {
    // The canvas has no text cursor: a frame that moved only the cursor changes nothing here.
    *shown_ = frame.cells;
    rows_to_draw_ |= frame.changed_rows;
    // A hidden page draws nothing: the latest frame waits for the page to show again.
    if (!page::hidden()) draw();
}

void WebFrontEnd::page_shown() {
    draw();
}

void WebFrontEnd::screen_text(const std::string& words) {
    page::hear("screen_text", words, 0);
}

void WebFrontEnd::reading_command(bool reading) {
    page::hear("reading_command", "", reading ? 1 : 0);
}

void WebFrontEnd::typed_line(const std::string& line) {
    page::hear("typed_line", line, 0);
}

void WebFrontEnd::time_left(int seconds) {
    page::hear("time_left", "", seconds);
}

void WebFrontEnd::time_threshold(int minutes_left) {
    page::hear("time_threshold", "", minutes_left);
}

void WebFrontEnd::idle(int milliseconds) {
    // Gives the browser its turn: it draws, runs the key handlers and comes back, after one
    // browser timer (none for an idle without a limit) or as soon as a key comes in (handle_key
    // ends the idle), so the reader wakes the page only for a pass that can change something
    // and a key wait wakes it at the key alone. Without a pause one idle does: an idle that a
    // key ended early is measured again by the game.
    if (!key_filter_.paused()) {
        page::idle(milliseconds);
        if (!key_filter_.paused()) return;
    }
    // Held by the Pause key, with no timer: the time goes on after the key that ends the pause.
    const double until = emscripten_get_now() + milliseconds;
    for (;;) {
        if (key_filter_.paused()) {
            page::idle(screen::kIdleUntilWoken);
            continue;
        }
        const double now = emscripten_get_now();
        if (milliseconds < 0 || now >= until) return;
        page::idle(static_cast<int>(std::ceil(until - now)));
    }
}

void WebFrontEnd::draw() {
    // Only the band of rows that changed goes to the canvas: at the prompt that is the
    // countdown's row, once a second.
    if (rows_to_draw_ == 0) return;
    const int first_row = std::countr_zero(rows_to_draw_);
    const int last_row = 31 - std::countl_zero(rows_to_draw_);
    rows_to_draw_ = 0;
    render::render_cells(*shown_, *picture_);
    static const auto palette = [] {
        std::array<std::uint32_t, 16> rgba{};
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = rgba_of(render::kVgaPalette[i]);
        return rgba;
    }();
    const auto band_begin =
        static_cast<std::ptrdiff_t>(first_row * render::kCellHeight * render::kPictureWidth);
    const auto band_end =
        static_cast<std::ptrdiff_t>((last_row + 1) * render::kCellHeight * render::kPictureWidth);
    std::transform(picture_->begin() + band_begin, picture_->begin() + band_end,
                   rgba_.begin() + band_begin,
                   [](std::uint8_t index) { return palette[index & 15]; });
    page::draw_picture(rgba_.data() + band_begin, render::kPictureWidth,
                       (last_row + 1 - first_row) * render::kCellHeight,
                       first_row * render::kCellHeight);
}

bool WebFrontEnd::handle_key(const DomKeyEvent& event, bool repeat) {
    screen::KeyEvent key = key_table_.translate(event);
    if (key.code == 0) return false;
    // Between games no clock stamps it: the next game's keyboard does, as it takes it.
    if (keyboard_ != nullptr) key.arrived_ms = keyboard_->now_ms();
    page::end_idle();  // the game looks at the key (or the end of a pause) at once
    const bool page_takes = !browser_keeps(event);
    if (waiting_for_play_again_) {
        if (key.pressed && !repeat) play_again_requested_ = true;
        return page_takes;
    }
    const screen::KeyVerdict verdict = key_filter_.filter(key, event.alt);
    if (verdict.toggle_full_screen) page::toggle_full_screen();
    if (verdict.deliver) deliver(key);
    return page_takes || verdict.toggle_full_screen;
}

void WebFrontEnd::deliver(const screen::KeyEvent& key) {
    if (keyboard_ != nullptr) {
        keyboard_->deliver(key);
        return;
    }
    // Between games: a press waits for the next game; a release only if its press does.
    const bool press_waits =
        std::any_of(early_keys_.begin(), early_keys_.end(),
                    [&](const screen::KeyEvent& early) { return early.code == key.code; });
    if (key.pressed || press_waits) early_keys_.push_back(key);
}

void WebFrontEnd::request_play_again() {
    play_again_requested_ = true;
    page::end_idle();
}

void WebFrontEnd::wait_for_play_again() {
    early_keys_.clear();
    waiting_for_play_again_ = true;
    play_again_requested_ = false;
    page::show_play_again(true);
    while (!play_again_requested_) page::idle(screen::kIdleUntilWoken);  // the tap or a key ends it
    page::show_play_again(false);
    waiting_for_play_again_ = false;
}

}  // namespace web
