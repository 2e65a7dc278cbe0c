#include "programs/signal_watch.h"

#include <pthread.h>

#include "programs/program_end.h"

namespace programs {

SignalWatch::SignalWatch() {
    sigemptyset(&signals_);
    for (const auto& ending : kEndingSignals) sigaddset(&signals_, ending.event);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

SignalWatch::~SignalWatch() {
    stop();
}

void SignalWatch::start(screen::FrontEnd& front_end) {
    if (thread_.joinable()) return;
    front_end_ = &front_end;
    thread_ = std::thread([this] { watch(); });
}

void SignalWatch::stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true, std::memory_order_release);
    // Any of the watched signals, sent to the watching thread alone, ends its wait.
    pthread_kill(thread_.native_handle(), kEndingSignals[0].event);
    thread_.join();
}

void SignalWatch::watch() {
    for (;;) {
        int signal_number = 0;
        if (sigwait(&signals_, &signal_number) != 0) continue;
        if (stopping_.load(std::memory_order_acquire)) return;
        int none = 0;
        if (caught_.compare_exchange_strong(none, signal_number, std::memory_order_acq_rel))
            front_end_->request_close(close_reason_of_signal(signal_number));
    }
}

}  // namespace programs
