#pragma once

// Fenrir, the console screen reader, listening to a program in a terminal: Fenrir runs in a
// tmux pane of the test's own with its pseudo-terminal drivers, so it is the terminal emulator
// the program writes to and the pane shows what it shows; keys typed into the pane pass
// through it. Its speech goes to a file through record_speech.sh.
#include <memory>
#include <string>
#include <vector>

#include "speech_log.h"
#include "tmux_session.h"

namespace reader_test {

class FenrirSession {
  public:
    // The speech rate Fenrir is set to (its rate 0.26), in words a minute.
    static constexpr int kWordsPerMinute = 176;

    // Starts Fenrir in a pane of `columns` x `rows`, running `command` (split into words as a
    // shell would, without a shell) in its own terminal.
    FenrirSession(int columns, int rows, const std::string& command);
    ~FenrirSession();
    FenrirSession(const FenrirSession&) = delete;
    FenrirSession& operator=(const FenrirSession&) = delete;

    terminal_test::TmuxSession& pane() { return *pane_; }
    std::vector<Utterance> speech() const;
    // True once Fenrir has said anything at all: it is listening.
    bool wait_until_listening(double timeout_seconds);

  private:
    std::string directory_;
    std::string speech_file_;
    std::unique_ptr<terminal_test::TmuxSession> pane_;
};

}  // namespace reader_test
