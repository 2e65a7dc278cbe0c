#pragma once

#include <string>

namespace deepvaults {

// Where a game is kept so that it can go on after the program was stopped from outside: a
// reloaded or reopened page, a dropped connection, a logout. Each program hands its own keeper
// to the game (the page's storage, a file); the game speaks only in the saved game's text form.
class GameKeeper {
  public:
    virtual ~GameKeeper() = default;

    // The text kept by an earlier run, or empty when there is none.
    virtual std::string load() = 0;
    // The game as it stands at its latest turn: what to come back to.
    virtual void keep(const std::string& text) = 0;
    // The game has ended: there is nothing to come back to.
    virtual void forget() = 0;
    // The kept text is damaged or of another version: out of the way with it, said in one line;
    // a fresh game begins.
    virtual void set_aside(const std::string& text) = 0;
};

// For a program or a test that keeps nothing.
class KeepNothing final : public GameKeeper {
  public:
    std::string load() override { return {}; }
    void keep(const std::string& /*text*/) override {}
    void forget() override {}
    void set_aside(const std::string& /*text*/) override {}
};

}  // namespace deepvaults
