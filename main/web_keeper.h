#pragma once

#include <string>

#include "game/game_keeper.h"

// The web page's keeper: the game lives in the browser's storage for the site (the page's
// saved_state.js), so that a reload, a tab the browser threw away or a browser started again
// goes on with it.
class WebKeeper final : public deepvaults::GameKeeper {
  public:
    std::string load() override;
    void keep(const std::string& text) override;
    void forget() override;
    // A damaged or foreign state is dropped, with one line on the console.
    void set_aside(const std::string& text) override;
};
