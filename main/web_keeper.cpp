#include "main/web_keeper.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The page's saved-state script, through the page's bridge module (bridge.js).
EM_JS(void, page_keep_state, (const char* text), { Module.page.keepState(UTF8ToString(text)); });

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

void WebKeeper::set_aside(const std::string& /*text*/) {
    std::puts(
        "Deepvaults: the game this browser kept is damaged or of another version; a new game "
        "begins.");
    forget();
}
