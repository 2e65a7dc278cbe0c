#pragma once

#include <string>
#include <vector>

#include "browser_bridge.h"
#include "play_driver.h"

namespace web_test {

// The game in a browser (Chromium, Firefox or WebKit, as the test program was told): keys sent
// as the browser's own input events, the canvas read back and decoded with the game's screen
// reader, the page's Date faked from 10:00 this morning.
class WebPlayDriver final : public play::PlayDriver {
  public:
    explicit WebPlayDriver(const std::string& site_dir) : bridge_(site_dir) {}

    void start() override;
    void start_with_early_keys(const std::vector<std::string>& keys) override;
    void type(const std::string& text) override;
    void key(const std::string& name) override;
    play::ScreenText screen_text() override;
    void advance_time_of_day_hours(int hours) override;
    std::optional<int> wait_end(std::chrono::milliseconds timeout) override;

    // What only the page has.
    void press_play_again();
    // Taps the picture and types as a touch screen's on-screen keyboard does.
    void tap_and_type(const std::string& text);
    std::string title();
    // Presses the key and says whether the page kept its keydown from the browser.
    bool key_kept_from_browser(const std::string& name);
    // The page's icon as the browser decodes it: size and RGBA bytes.
    struct Icon {
        int size = 0;
        std::vector<unsigned char> rgba;
    };
    Icon favicon();
    // Any other command of the bridge (browser_bridge.py and the bridges it loads), with its
    // answer.
    std::string ask(const std::string& command) { return bridge_.ask(command); }

  private:
    BrowserBridge bridge_;
};

}  // namespace web_test
