#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

namespace web_test {

// The browsers the page is played in.
enum class Engine { Chromium, Firefox, WebKit };

// The engine of this run of the test program (--engine=chromium|firefox|webkit; Chromium when
// not given) and its name as the bridge takes it.
Engine engine();
void set_engine(Engine engine);
const char* engine_name(Engine engine);
// Reads --engine=NAME from the arguments and removes it; false on an unknown name.
bool take_engine_argument(int& argc, char** argv);

// The Python bridge (browser_bridge.py) that serves the site and plays it in a browser of the
// given engine: one line per command, one line per answer.
class BrowserBridge {
  public:
    explicit BrowserBridge(const std::string& site_dir, Engine engine = web_test::engine());
    ~BrowserBridge();
    BrowserBridge(const BrowserBridge&) = delete;
    BrowserBridge& operator=(const BrowserBridge&) = delete;

    // The answer to one command; throws std::runtime_error when the bridge answers "error ..."
    // or does not answer within `timeout`.
    std::string ask(const std::string& command,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

  private:
    std::string read_line(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int to_bridge_ = -1;
    int from_bridge_ = -1;
    std::string pending_;  // read past the last answer's end
};

// The exit status of a test program that had nothing to test (CTest's SKIP_RETURN_CODE).
inline constexpr int kSkipStatus = 77;

// Where the built site is (index.html and the game), or empty when it was not built.
std::string built_site_dir();

}  // namespace web_test
