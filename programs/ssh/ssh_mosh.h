#pragma once

// mosh's own request to a shared SSH account: the mosh client logs in over SSH and asks for
// `mosh-server new` with the options it always sends. deepvaults-ssh accepts that one form, and
// nothing else of mosh-server's, so that no option can name another program to run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace programs::ssh {

// What the mosh client asked for, the parts deepvaults-ssh passes on.
struct MoshRequest {
    std::string colors;                // -c N: the client's terminal's colours
    std::optional<std::string> ports;  // -p PORT or PORT:PORT2
    std::vector<std::string> words;    // after "--": what the player typed after the host name
};

// The longest request taken: mosh's is a few hundred bytes, its locale's values included.
inline constexpr std::size_t kLongestMoshRequest = 4096;

// `command` as the mosh client (1.4) sends it, each word shell-quoted:
//   mosh-server 'new' '-c' 'N' ['-s' | '-i' 'ADDRESS'] ['-p' 'PORT[:PORT2]']
//       ['-l' 'NAME=VALUE']... ['--' 'WORD'...]
// with NAME one of the locale's variables mosh sends, each once. Nothing for anything else.
std::optional<MoshRequest> mosh_request(std::string_view command);

}  // namespace programs::ssh
