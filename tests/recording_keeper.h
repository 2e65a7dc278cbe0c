#pragma once

#include <string>
#include <vector>

#include "game/game_keeper.h"

namespace test_support {

// A keeper for the headless games: hands the game `kept` and records all it was told.
class RecordingKeeper final : public deepvaults::GameKeeper {
  public:
    std::string load() override { return kept; }
    void keep(const std::string& text) override {
        kept = text;
        told.push_back(text);
    }
    void forget() override {
        kept.clear();
        told.emplace_back();
    }
    void set_aside(const std::string& text) override {
        kept.clear();
        set_aside_texts.push_back(text);
    }

    std::string kept;                          // what the next load gives
    std::vector<std::string> told;             // every keep's text, and "" for each forget
    std::vector<std::string> set_aside_texts;  // the texts put aside as damaged
};

}  // namespace test_support
