// deepvaults-keeper-holder: a program of the keeper's tests that keeps its game in a folder as
// the games do, named like them so that a newer start may ask it to let go.
//
//   deepvaults-keeper-holder FOLDER MODE [MS]
//     hold            keeps, and lets go when asked (SIGUSR1), keeping its game, as a game does
//     take            the same, taking the folder over from its holder
//     die-when-asked  killed (SIGKILL) by itself as soon as it is asked, before letting go
//     die-after MS    killed by itself MS milliseconds after it is asked
//     slow MS         lets go MS milliseconds after it is asked
//     deaf            never lets go when asked
//
// Says on standard output, a line each: "keeping" or "not kept", each line its keeper said as
// "said: LINE", "held" once it holds the folder, "taken over" when it lets go.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "keeper/file_keeper.h"

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)::write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string folder = argv[1];
    const std::string mode = argv[2];
    const int after_ms = argc > 3 ? std::atoi(argv[3]) : 0;
    // Taken by sigwait below, in this thread only: the keeper's writer blocks every signal.
    sigset_t asked;
    ::sigemptyset(&asked);
    ::sigaddset(&asked, SIGUSR1);
    ::sigaddset(&asked, SIGTERM);
    if (mode == "deaf") {
        ::signal(SIGUSR1, SIG_IGN);
        ::sigdelset(&asked, SIGUSR1);
    }
    ::pthread_sigmask(SIG_BLOCK, &asked, nullptr);
    keeper::FileKeeper keeper(
        folder, "", [](const std::string& line) { say("said: " + line); }, {}, mode == "take");
    if (!keeper.keeping()) {
        say("not kept");
        return 1;
    }
    say("keeping");
    say("held");
    int signal_number = 0;
    ::sigwait(&asked, &signal_number);
    if (signal_number != SIGUSR1) return 0;
    if (mode == "die-after" || mode == "slow")
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    if (mode == "die-when-asked" || mode == "die-after") ::kill(::getpid(), SIGKILL);
    keeper.finish();
    say("taken over");
    return 0;
}
