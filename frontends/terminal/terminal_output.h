#pragma once

// Bytes on their way to the terminal, written without ever blocking the game. A terminal that
// stops reading (a stalled SSH link, a paused emulator, Ctrl+S in the emulator) fills the
// kernel's buffer; a blocking write would then hold the game, deaf to signals, until it drains.
// Here a write takes what the terminal accepts and the rest waits, bounded, for the next
// `flush` (when the terminal's descriptor polls writable).
//
// The terminal is written through a descriptor of its own, opened anew on the same device
// without blocking, so that the shell's descriptor (shared with the game's standard output)
// does not become non-blocking, even if the game is killed. Only where the device cannot be
// opened is the shared one made non-blocking, until `close`.
#include <chrono>
#include <cstddef>
#include <string>

namespace terminal {

// How long the game's end (or Ctrl+Z) waits for a terminal that does not read to take the bytes
// that give it back: short enough that a signal still ends the game at once.
inline constexpr std::chrono::milliseconds kRestoreWait{500};

class TerminalOutput {
  public:
    // At most this many bytes wait in the line mode (`queue_lines`): dozens of screens' words.
    static constexpr std::size_t kMostLineBytes = 64 * 1024;
    // The line that stands for the lines dropped at that bound.
    static constexpr char kDroppedLine[] = "(earlier lines dropped: the terminal was not reading)";

    TerminalOutput() = default;
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Writes to the terminal on `terminal` (standard output unless said) from now on; false
    // when that is no terminal or cannot be opened.
    bool open(int terminal = 1);
    // Writes to `descriptor` (the tests' pipe), made non-blocking; it stays the caller's.
    bool open_descriptor(int descriptor);
    void close();

    int descriptor() const { return descriptor_; }
    bool pending() const { return sent_ < bytes_.size(); }
    std::size_t pending_bytes() const { return bytes_.size() - sent_; }
    // A write failed for good (EIO, EPIPE): the terminal is gone. What waits is dropped.
    bool lost() const { return lost_; }

    // Adds a whole piece (a frame) and writes what the terminal takes now.
    void send(const std::string& bytes);
    // The line mode's pieces: kept in order, at most kMostLineBytes waiting. Over that, the
    // oldest whole lines go first (the newest screen matters most to the player, and a line cut
    // in the middle would read as nonsense); kDroppedLine takes their place. A line the terminal
    // has begun is ended with a line break first.
    void queue_lines(const std::string& text);
    // Writes what waits as far as the terminal takes it, without blocking.
    void flush();
    // Waits until nothing waits, the terminal is lost, or `most` has passed; true when all went.
    bool drain(std::chrono::milliseconds most);

  private:
    void compact();

    int descriptor_ = -1;
    bool own_descriptor_ = false;
    int shared_flags_ = -1;  // the flags to give back to a descriptor shared with the shell
    bool lost_ = false;
    std::string bytes_;
    std::size_t sent_ = 0;    // how much of bytes_ the terminal has taken
    char last_taken_ = '\n';  // the last byte it took: where its cursor stands
};

}  // namespace terminal
