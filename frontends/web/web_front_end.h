#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/render/picture.h"
#include "frontends/web/dom_key_table.h"
#include "screen/front_end.h"
#include "screen/key_filter.h"

namespace web {

// The web front end: the game's frames go into the page's canvas and the page's key events
// come in through `handle_key`. The game runs on the browser's one thread; `idle` gives the
// browser its turn (Asyncify unwinds the game's stack and the browser runs its events and
// timers meanwhile). A frame is drawn into the canvas as soon as the game pushes it.
//
// The page (index.html) forwards every key event, and the taps on its "Play again" button, to
// the front end the page has; there is one per page.
class WebFrontEnd final : public screen::FrontEnd {
  public:
    WebFrontEnd();
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    void open(const std::string& title, screen::KeyboardInput& keyboard) override;
    void set_title(const std::string& title) override;
    void set_icon(const screen::IconImage& icon) override;
    void show(const screen::Frame& frame, screen::FrameWait wait) override;
    // The game's words go to the page's scripts as "deepvaults-notice" events.
    void screen_text(const std::string& words) override;
    void reading_command(bool reading) override;
    void typed_line(const std::string& line) override;
    void time_left(int seconds) override;
    void time_threshold(int minutes_left) override;
    void idle(int milliseconds) override;
    bool idle_ends_at_key() const override { return true; }
    // Closing the tab ends everything at once; the game never sees it.
    screen::CloseReason close_requested() const override { return screen::CloseReason::none; }
    void close() override;

    // One key event of the page; returns whether the page keeps it from the browser.
    bool handle_key(const DomKeyEvent& event, bool repeat);
    // The page shows again after it was hidden: draws the frame it held back.
    void page_shown();

    // The "Play again" button was pressed.
    void request_play_again();

    // After a game: shows the "Play again" button under the last screen and returns when it
    // is pressed, or a key is, ready for the next game.
    void wait_for_play_again();

  private:
    // Draws the rows of the latest frame that the canvas does not show yet.
    void draw();
    void deliver(const screen::KeyEvent& key);

    DomKeyTable key_table_;
    screen::KeyFilter key_filter_;
    screen::KeyboardInput* keyboard_ = nullptr;
    // Keys pressed while no game listens: kept for the next game, as keys typed early.
    std::vector<screen::KeyEvent> early_keys_;
    bool waiting_for_play_again_ = false;
    bool play_again_requested_ = false;

    // The latest frame's cells, and the rows of it the canvas does not show yet.
    std::unique_ptr<screen::CellPage> shown_ = std::make_unique<screen::CellPage>();
    std::uint32_t rows_to_draw_ = 0;
    std::unique_ptr<render::Picture> picture_ = std::make_unique<render::Picture>();
    std::vector<std::uint32_t> rgba_;
};

}  // namespace web
