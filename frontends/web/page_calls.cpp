/*
 * Carries the front end's calls over to JavaScript. The functions of web::page reduce their
 * arguments to numbers and addresses, and the EM_JS stubs turn those addresses into pixel arrays
 * or strings for Module.page, which must be set before the first call. Only js_idle suspends the
 * game; the others run straight through.
 */
#include "frontends/web/page_calls.h"

#include <emscripten/emscripten.h>

// `Module.page` is what the bridge module gave the game for its calls (bridge.js).
namespace {

EM_JS(void, js_attach, (), { Module.page.attach(); });

// The array is a view of the game's memory, not a copy: its pixels hold only until the game writes
// there again.
EM_JS(void, js_draw_picture, (const void* rgba, int width, int height, int top), {
    Module.page.drawPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                            height, top);
});

EM_JS(int, js_hidden, (), { return Module.page.hidden() ? 1 : 0; });

EM_JS(void, js_set_title, (const char* title), { Module.page.setTitle(UTF8ToString(title)); });

// Here slice() copies the pixels, so the page may keep the icon after the caller frees its buffer.
EM_JS(void, js_set_icon, (const void* rgba, int size), {
    Module.page.setIcon(new Uint8ClampedArray(HEAPU8.buffer, rgba, size * size * 4).slice(), size);
});

EM_JS(void, js_toggle_full_screen, (), { Module.page.toggleFullScreen(); });

EM_JS(void, js_show_play_again, (int shown), { Module.page.showPlayAgain(shown ? true : false); });

EM_JS(void, js_hear, (const char* kind, const char* text, int number),
      { Module.page.hear(UTF8ToString(kind), UTF8ToString(text), number); });

// While this awaits, the page's event handlers can run, and one of them may call end_idle.
EM_ASYNC_JS(void, js_idle, (int milliseconds), { await Module.page.idle(milliseconds); });

EM_JS(void, js_end_idle, (), { Module.page.endIdle(); });

}  // namespace

namespace web::page {

void attach() {
    js_attach();
}

void draw_picture(const std::uint32_t* rgba, int width, int height, int top) {
    js_draw_picture(rgba, width, height, top);
}

bool hidden() {
    return js_hidden() != 0;
}

void set_title(const std::string& title) {
    js_set_title(title.c_str());
}

void set_icon(const std::uint32_t* rgba, int size) {
    js_set_icon(rgba, size);
}

void toggle_full_screen() {
    js_toggle_full_screen();
}

void show_play_again(bool shown) {
    js_show_play_again(shown ? 1 : 0);
}

void idle(int milliseconds) {
    js_idle(milliseconds);
}

void end_idle() {
    js_end_idle();
}

// Both texts must end in NUL; UTF8ToString stops at the first one.
void hear(const char* kind, const std::string& text, int number) {
    js_hear(kind, text.c_str(), number);
}

}  // namespace web::page
