#pragma once

// A faked time of day for a game run as its own process, through libfaketime.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// The time of day the game sees, through libfaketime: ten in the morning when the game
// starts, whatever the real time, so that no run crosses midnight; then moved on at will while
// the game runs. The steady clock stays true, so the game's pacing is not disturbed.
class FakeTimeOfDay {
  public:
    static std::string library() {
        const char* path = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
        return ::access(path, R_OK) == 0 ? path : "";
    }

    FakeTimeOfDay() {
        char path[] = "/tmp/deepvaults-faketime-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) throw std::runtime_error("cannot make the faked time's file");
        ::close(fd);
        path_ = path;
        const std::time_t now = std::time(nullptr);
        std::tm morning{};
        localtime_r(&now, &morning);
        morning.tm_hour = 10;
        morning.tm_min = 0;
        morning.tm_sec = 0;
        offset_seconds_ = static_cast<long>(std::difftime(std::mktime(&morning), now));
        write_offset();
    }
    ~FakeTimeOfDay() { ::unlink(path_.c_str()); }
    FakeTimeOfDay(const FakeTimeOfDay&) = delete;
    FakeTimeOfDay& operator=(const FakeTimeOfDay&) = delete;

    std::vector<std::string> environment() const {
        return {"LD_PRELOAD=" + library(), "FAKETIME_TIMESTAMP_FILE=" + path_,
                "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1", "-FAKETIME"};
    }

    void jump_forward_hours(int hours) { jump_forward_seconds(3600L * hours); }
    void jump_forward_seconds(long seconds) {
        offset_seconds_ += seconds;
        write_offset();
    }

  private:
    void write_offset() {
        // Written aside and renamed, so the game never reads half a line.
        const std::string next = path_ + ".next";
        std::ofstream(next) << (offset_seconds_ < 0 ? "" : "+") << offset_seconds_ << '\n';
        if (std::rename(next.c_str(), path_.c_str()) != 0) {
            throw std::runtime_error("cannot move the faked time on");
        }
    }

    std::string path_;
    long offset_seconds_ = 0;
};

}  // namespace test_support
