#pragma once

#include <string>

#include "game/game_keeper.h"

namespace programs {

// The web page's keeper: the game lives in the browser's storage for the site (the page's
// saved_state.js), so that a reload, a tab the browser threw away or a browser started again
// goes on with it.
class WebKeeper final : public deepvaults::GameKeeper {
  public:
    std::string load() override;
    void keep(const std::string& text) override;
    void forget() override;
    // A damaged state is set aside under a key of its own; one of a later version stays where
    // it is, and this game is not kept. Neither is ever deleted.
    void set_aside(const std::string& text) override;
};

}  // namespace programs
