#pragma once

#include <cstdint>
#include <string>

// The front end's calls into the page. Each goes to the page's bridge module (bridge.js), which
// hands it to the script that does it; nothing here knows the page's elements.
namespace web::page {

// The game is there: keys pressed while the page loaded come in now.
void attach();
// A band of the picture: `height` rows of RGBA pixels from row `top`.
void draw_picture(const std::uint32_t* rgba, int width, int height, int top);
// Whether the page is hidden (another tab in front, a minimised window).
bool hidden();
void set_title(const std::string& title);
// A square icon of RGBA pixels.
void set_icon(const std::uint32_t* rgba, int size);
void toggle_full_screen();
void show_play_again(bool shown);
// Lets the browser run for `milliseconds`, or until end_idle: the game's stack unwinds
// (Asyncify) and comes back after one browser timer, or sooner.
void idle(int milliseconds);
// Ends the idle now, from a key handler that runs while the game idles; none: nothing.
void end_idle();
// The game's words beside the cells, the kind named after the front end's call.
void hear(const char* kind, const std::string& text, int number);

}  // namespace web::page
