#include "frontends/terminal/echo_timing_log.h"

#include <chrono>
#include <cstdlib>

namespace terminal {

namespace {

long long now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

EchoTimingLog::EchoTimingLog() {
#ifdef DEEPVAULTS_ECHO_TIMING
    if (const char* path = std::getenv("DEEPVAULTS_ECHO_LOG")) file_ = std::fopen(path, "w");
    // A line at a time, so that whoever measures can read the log while the game runs.
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOLBF, 0);
#endif
}

EchoTimingLog::~EchoTimingLog() {
    if (file_ != nullptr) std::fclose(file_);
}

void EchoTimingLog::key_arrived() {
    if (file_ != nullptr) std::fprintf(file_, "key %lld\n", now_us());
}

void EchoTimingLog::frame_written(std::uint32_t changed_rows) {
    if (file_ != nullptr)
        std::fprintf(file_, "frame %lld %lu\n", now_us(), static_cast<unsigned long>(changed_rows));
}

}  // namespace terminal
