#include "frontends/web/web_front_end.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frontends/render/cell_renderer.h"
#include "frontends/render/palette.h"

namespace screen {

namespace {

constexpr int kPlayAgainPollMs = 20;
// While the Pause key holds the game, how often the page looks whether the pause ended.
constexpr double kPausedPollMs = 32;

// The page's front end, for the key events and button presses the page hands over.
WebFrontEnd* page_front_end = nullptr;

// The page's own parts (index.html and its scripts): the canvas, the button "play-again",
// the picture's scaling (screen_fit.js) and the saved game (saved_state.js).
EM_JS(void, page_attach, (), { Module.deepvaultsAttach(); });

// A band of the picture: `height` pixel rows from row `top`.
EM_JS(void, page_draw_picture, (const void* rgba, int width, int height, int top), {
    Module.deepvaultsDrawPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                 width, height, top);
});

EM_JS(int, page_hidden, (), { return Module.deepvaultsPageHidden() ? 1 : 0; });

EM_JS(void, page_keep_state, (const char* text),
      { Module.deepvaultsKeepState(UTF8ToString(text)); });

// The stored text, in memory the caller frees.
EM_JS(char*, page_stored_state, (), {
    const text = Module.deepvaultsStoredState();
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

EM_JS(void, page_set_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, page_set_icon, (const void* rgba, int size), {
    const canvas = document.createElement('canvas');
    canvas.width = size;
    canvas.height = size;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, size * size * 4).slice();
    canvas.getContext('2d').putImageData(new ImageData(pixels, size, size), 0, 0);
    document.getElementById('icon').href = canvas.toDataURL('image/png');
});

EM_JS(void, page_toggle_full_screen, (), { Module.deepvaultsToggleFullScreen(); });

EM_JS(void, page_show_play_again, (int shown, int exit_status), {
    const button = document.getElementById('play-again');
    button.dataset.exitStatus = exit_status;
    button.hidden = !shown;
    if (shown) button.focus({preventScroll : true});
});

// The game's words beside the cells, for whichever of the page's scripts has a use for them
// (main/web/accessible_view.js, main/web/command_field.js): a "deepvaults-notice" event on the
// document with {kind, text, seconds}.
EM_JS(void, page_hear, (const char* kind, const char* text, double seconds), {
    document.dispatchEvent(new CustomEvent(
        "deepvaults-notice",
        {detail : {kind : UTF8ToString(kind), text : UTF8ToString(text), seconds : seconds}}));
});

const char* kind_name(Notice::Kind kind) {
    switch (kind) {
        case Notice::Kind::screen_words:
            return "screen_words";
        case Notice::Kind::typed_line:
            return "typed_line";
        case Notice::Kind::countdown:
            return "countdown";
        case Notice::Kind::resume_state:
            return "resume_state";
    }
    return "";
}

std::uint32_t rgba_of(const Rgb& colour, std::uint32_t alpha = 255) {
    return colour.red | (colour.green << 8) | (colour.blue << 16) | (alpha << 24);
}

}  // namespace

WebFrontEnd::WebFrontEnd() : rgba_(kPixelCount) {
    page_front_end = this;
    page_attach();  // keys pressed while the page loaded come in now
}

WebFrontEnd::~WebFrontEnd() {
    if (page_front_end == this) page_front_end = nullptr;
}

void WebFrontEnd::open(const std::string& title, KeyboardInput& keyboard) {
    set_title(title);
    keyboard_ = &keyboard;
    for (const KeyEvent& key : early_keys_) keyboard.deliver(key);
    early_keys_.clear();
}

void WebFrontEnd::close() {
    keyboard_ = nullptr;
}

void WebFrontEnd::set_title(const std::string& title) {
    page_set_title(title.c_str());
}

void WebFrontEnd::set_icon(const IconImage& icon) {
    std::vector<std::uint32_t> rgba(icon.argb.size());
    std::transform(icon.argb.begin(), icon.argb.end(), rgba.begin(), [](std::uint32_t argb) {
        const Rgb colour{static_cast<std::uint8_t>(argb >> 16),
                         static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
        return rgba_of(colour, argb >> 24);
    });
    page_set_icon(rgba.data(), icon.size);
}

void WebFrontEnd::show(const Frame& frame, bool /*drawn at once, always*/) {
    // The reader repeats its frame 30 times a second; the canvas has no text cursor.
    if (anything_shown_ && frame.cells == *shown_) return;
    *shown_ = frame.cells;
    anything_shown_ = true;
    // A hidden page draws nothing: the latest frame waits for the page to show again.
    drawn_ = page_hidden() == 0;
    if (drawn_) draw(*shown_);
}

void WebFrontEnd::page_shown() {
    if (anything_shown_ && !drawn_) {
        drawn_ = true;
        draw(*shown_);
    }
}

void WebFrontEnd::hear(const Notice& notice) {
    // The state to come back to stays in the tab; every other notice goes to the page's
    // scripts (the accessible layer and the command field) as a "deepvaults-notice" event.
    if (notice.kind == Notice::Kind::resume_state) {
        page_keep_state(notice.text.c_str());
        return;
    }
    page_hear(kind_name(notice.kind), notice.text.c_str(), notice.seconds);
}

std::string WebFrontEnd::stored_resume_state() {
    char* text = page_stored_state();
    std::string kept(text);
    std::free(text);
    return kept;
}

void WebFrontEnd::forget_resume_state() {
    page_keep_state("");
}

void WebFrontEnd::idle(int milliseconds) {
    // Gives the browser its turn: it draws, runs the key handlers and comes back. A browser
    // timer never fires early, so one sleep does (the reader sleeps once a pass, 30 times a
    // second: no clock reads around it). A key does not end the sleep: the key waits look for
    // one every few milliseconds here.
    if (!key_filter_.paused()) {
        emscripten_sleep(static_cast<unsigned>(std::max(0, milliseconds)));
        if (!key_filter_.paused()) return;
    }
    const double until = emscripten_get_now() + milliseconds;
    for (;;) {
        const double now = emscripten_get_now();
        if (now >= until && !key_filter_.paused()) return;
        const double wake = key_filter_.paused() ? now + kPausedPollMs : until;
        emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::ceil(wake - now))));
    }
}

void WebFrontEnd::draw(const CellPage& frame) {
    // Only the rows that changed go to the canvas: at the prompt that is the countdown's row,
    // once a second.
    int first_row = 0;
    int last_row = kRows - 1;
    if (anything_drawn_) {
        const auto row_differs = [&](int row) {
            const auto begin = static_cast<std::ptrdiff_t>(row * kColumns);
            return !std::equal(frame.begin() + begin, frame.begin() + begin + kColumns,
                               drawn_cells_->begin() + begin);
        };
        while (first_row < kRows && !row_differs(first_row)) ++first_row;
        if (first_row == kRows) return;
        while (!row_differs(last_row)) --last_row;
    }
    *drawn_cells_ = frame;
    anything_drawn_ = true;
    render_cells(frame, *picture_);
    static const auto palette = [] {
        std::array<std::uint32_t, 16> rgba{};
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = rgba_of(kVgaPalette[i]);
        return rgba;
    }();
    const auto band_begin = static_cast<std::ptrdiff_t>(first_row * kCellHeight * kPictureWidth);
    const auto band_end = static_cast<std::ptrdiff_t>((last_row + 1) * kCellHeight * kPictureWidth);
    std::transform(picture_->begin() + band_begin, picture_->begin() + band_end,
                   rgba_.begin() + band_begin,
                   [](std::uint8_t index) { return palette[index & 15]; });
    page_draw_picture(rgba_.data() + band_begin, kPictureWidth,
                      (last_row + 1 - first_row) * kCellHeight, first_row * kCellHeight);
}

bool WebFrontEnd::handle_key(const DomKeyEvent& event, bool repeat) {
    const KeyEvent key = key_table_.translate(event);
    if (key.code == 0) return false;
    const bool page_takes = !browser_keeps(event);
    if (waiting_for_play_again_) {
        if (key.pressed && !repeat) play_again_requested_ = true;
        return page_takes;
    }
    const KeyVerdict verdict = key_filter_.filter(key, event.alt);
    if (verdict.toggle_full_screen) page_toggle_full_screen();
    if (verdict.deliver) deliver(key);
    return page_takes || verdict.toggle_full_screen;
}

void WebFrontEnd::deliver(const KeyEvent& key) {
    if (keyboard_ != nullptr) {
        keyboard_->deliver(key);
        return;
    }
    // Between games: a press waits for the next game; a release only if its press does.
    const bool press_waits =
        std::any_of(early_keys_.begin(), early_keys_.end(),
                    [&](const KeyEvent& early) { return early.code == key.code; });
    if (key.pressed || press_waits) early_keys_.push_back(key);
}

void WebFrontEnd::wait_for_play_again(int exit_status) {
    early_keys_.clear();
    waiting_for_play_again_ = true;
    play_again_requested_ = false;
    page_show_play_again(1, exit_status);
    while (!play_again_requested_) emscripten_sleep(kPlayAgainPollMs);
    page_show_play_again(0, exit_status);
    waiting_for_play_again_ = false;
}

}  // namespace screen

namespace {
// Where the page writes the DOM code and key of an event before it calls deepvaults_key: two
// NUL-terminated texts. (ccall's own strings would do, but ccall takes a call made while the
// game sleeps in Asyncify for an asynchronous one and returns a promise.)
constexpr int kKeyTextSize = 64;
char key_texts[2 * kKeyTextSize];
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* deepvaults_key_texts() {
    return key_texts;
}

// Called by the page for each keydown and keyup, with its code and key in the texts above:
// returns 1 when the page keeps the key from the browser (preventDefault).
extern "C" EMSCRIPTEN_KEEPALIVE int deepvaults_key(int pressed, int repeat, int modifiers) {
    if (screen::page_front_end == nullptr) return 0;
    key_texts[kKeyTextSize - 1] = '\0';
    key_texts[2 * kKeyTextSize - 1] = '\0';
    screen::DomKeyEvent event;
    event.code = key_texts;
    event.key = key_texts + kKeyTextSize;
    event.pressed = pressed != 0;
    event.ctrl = (modifiers & 1) != 0;
    event.alt = (modifiers & 2) != 0;
    event.meta = (modifiers & 4) != 0;
    return screen::page_front_end->handle_key(event, repeat != 0) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void deepvaults_play_again() {
    if (screen::page_front_end != nullptr) screen::page_front_end->request_play_again();
}

// The page shows again after it was hidden: the latest frame is drawn.
extern "C" EMSCRIPTEN_KEEPALIVE void deepvaults_page_shown() {
    if (screen::page_front_end != nullptr) screen::page_front_end->page_shown();
}
