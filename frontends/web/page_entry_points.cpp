// The page's calls into the game, exported from the WebAssembly module: the page's bridge
// module (bridge.js) makes every one of them.
#include "frontends/web/page_entry_points.h"

#include <emscripten/emscripten.h>

#include "frontends/web/dom_key_table.h"
#include "frontends/web/key_terms.h"
#include "frontends/web/web_front_end.h"

namespace web {

namespace {

WebFrontEnd* served = nullptr;

// Where the page writes the DOM code and key of an event before it calls deepvaults_key: two
// NUL-terminated texts. (ccall's own strings would do, but ccall takes a call made while the
// game sleeps in Asyncify for an asynchronous one and returns a promise.)
char key_texts[2 * key_terms::kTextSize];

}  // namespace

void serve_page_calls(WebFrontEnd* front_end) {
    served = front_end;
}

void stop_serving_page_calls(WebFrontEnd* front_end) {
    if (served == front_end) served = nullptr;
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE char* deepvaults_key_texts() {
    return web::key_texts;
}

// One keydown or keyup, with its code and key in the texts above and its modifiers as the bits of
// key_terms.h: returns 1 when the page keeps the key from the browser (preventDefault). With no
// front end yet it only answers that.
EMSCRIPTEN_KEEPALIVE int deepvaults_key(int pressed, int repeat, int modifiers) {
    using web::key_terms::kTextSize;
    web::key_texts[kTextSize - 1] = '\0';
    web::key_texts[2 * kTextSize - 1] = '\0';
    web::DomKeyEvent event;
    event.code = web::key_texts;
    event.key = web::key_texts + kTextSize;
    event.pressed = pressed != 0;
    event.set_modifier_bits(modifiers);
    if (web::served == nullptr) return web::browser_keeps(event) ? 0 : 1;
    return web::served->handle_key(event, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void deepvaults_play_again() {
    if (web::served != nullptr) web::served->request_play_again();
}

// The page shows again after it was hidden: the latest frame is drawn.
EMSCRIPTEN_KEEPALIVE void deepvaults_page_shown() {
    if (web::served != nullptr) web::served->page_shown();
}

}  // extern "C"
