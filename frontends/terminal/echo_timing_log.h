#pragma once

#include <cstdint>
#include <cstdio>

namespace terminal {

// Times of keys arriving and of frames written, for the echo-latency figure: a build made with
// DEEPVAULTS_ECHO_TIMING writes them to the file named by DEEPVAULTS_ECHO_LOG, one a line, in
// microseconds of the steady clock. Any other build writes nothing and reads no environment.
class EchoTimingLog {
  public:
    EchoTimingLog();
    ~EchoTimingLog();
    EchoTimingLog(const EchoTimingLog&) = delete;
    EchoTimingLog& operator=(const EchoTimingLog&) = delete;

    void key_arrived();
    // A frame just written to the terminal; bit r-1 of `changed_rows` set for each row changed.
    void frame_written(std::uint32_t changed_rows);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace terminal
