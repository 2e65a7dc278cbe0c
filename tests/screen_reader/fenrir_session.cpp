#include "fenrir_session.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace reader_test {

using terminal_test::shell_quoted;

FenrirSession::FenrirSession(int columns, int rows, const std::string& command) {
    char pattern[] = "/tmp/deepvaults-fenrir-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make Fenrir's directory");
    directory_ = pattern;
    speech_file_ = directory_ + "/speech.tsv";
    std::ofstream(speech_file_).flush();
    // What changes from run to run goes in with -o: where speech is written, the program, a
    // debug file of this run's own. Fenrir splits the command into words before it puts the
    // text in, so the text stays one argument whatever it holds.
    const std::string options = "speech#genericSpeechCommand=" DEEPVAULTS_READER_HARNESS
                                "/record_speech.sh " +
                                speech_file_ + " fenrirRate fenrirText;general#shell=" + command +
                                ";general#debugFile=" + directory_ + "/fenrir.log";
    const std::string fenrir = "exec fenrir -s " +
                               shell_quoted(DEEPVAULTS_READER_HARNESS "/fenrir.conf") + " -o " +
                               shell_quoted(options) + " 2>" + shell_quoted(directory_ + "/errors");
    pane_ = std::make_unique<terminal_test::TmuxSession>(columns, rows, fenrir);
}

FenrirSession::~FenrirSession() {
    pane_.reset();  // ends tmux, and with it Fenrir and the program it runs
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<Utterance> FenrirSession::speech() const {
    return read_speech(speech_file_, kWordsPerMinute);
}

bool FenrirSession::wait_until_listening(double timeout_seconds) {
    const double give_up = seconds_since_epoch() + timeout_seconds;
    while (seconds_since_epoch() < give_up) {
        if (!speech().empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace reader_test
