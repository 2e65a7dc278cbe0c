#include "programs/web/web_keeper.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "world/saved_game.h"

namespace programs {

namespace {

// The page's saved-state script, through the page's bridge module (bridge.js).
EM_JS(void, page_keep_state, (const char* text), { Module.page.keepState(UTF8ToString(text)); });

// A text the game cannot read is never dropped: copied to a key of its own, or left where it is.
EM_JS(void, page_set_aside_state, (const char* text),
      { Module.page.setAsideState(UTF8ToString(text)); });
EM_JS(void, page_leave_stored_state, (), { Module.page.leaveStoredState(); });

// The stored text, in memory the caller frees.
EM_JS(char*, page_stored_state, (), {
    const text = Module.page.storedState();
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

}  // namespace

std::string WebKeeper::load() {
    char* text = page_stored_state();
    std::string kept(text);
    std::free(text);
    return kept;
}

void WebKeeper::keep(const std::string& text) {
    page_keep_state(text.c_str());
}

void WebKeeper::forget() {
    page_keep_state("");
}

void WebKeeper::set_aside(const std::string& text) {
    // A newer page kept it (the site rolled back, or this page came from the cache): it is
    // that page's to go on with.
    if (deepvaults::saved_by_later_version(text)) {
        page_leave_stored_state();
    } else {
        page_set_aside_state(text.c_str());
    }
}

}  // namespace programs
