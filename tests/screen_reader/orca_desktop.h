#pragma once

// Orca, the desktop screen reader, on a desktop of the test's own: a private Xvfb, a D-Bus
// session bus, the AT-SPI accessibility bus (at-spi-bus-launcher), speech-dispatcher with a
// private configuration whose one output module speaks through record_speech.sh into a file,
// and Orca with preferences of its own. Programs started with `environment()` (or by this
// process after `join`) are on that desktop, and Orca reads them.
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "speech_log.h"
#include "xvfb_server.h"

namespace reader_test {

class OrcaDesktop {
  public:
    // The speech rate the recorder is given: espeak-ng's usual pace, Orca's default.
    static constexpr int kWordsPerMinute = 176;

    // Starts everything, and waits until Orca has said that it is on; throws when something
    // does not come up.
    OrcaDesktop();
    ~OrcaDesktop();
    OrcaDesktop(const OrcaDesktop&) = delete;
    OrcaDesktop& operator=(const OrcaDesktop&) = delete;

    // "NAME=value" for a program on this desktop: its display, buses, home and speech.
    const std::vector<std::string>& environment() const { return environment_; }
    // Puts this process's own environment on the desktop, so that what it starts joins it.
    void join() const;

    std::vector<Utterance> speech() const;

  private:
    void start_session_bus();
    void start_accessibility_bus();
    void start_speech_dispatcher();
    void start_orca();
    void stop(window_test::ChildProcess& process);
    // Stops everything this desktop started, also what a daemon started and left behind.
    void stop_all();
    std::string log_file(const std::string& name) const;

    std::string directory_;
    std::string speech_file_;
    std::vector<std::string> environment_;
    std::unique_ptr<window_test::XvfbServer> display_;
    window_test::ChildProcess session_bus_;
    window_test::ChildProcess accessibility_bus_;
    window_test::ChildProcess speech_dispatcher_;
    window_test::ChildProcess orca_;
};

}  // namespace reader_test
