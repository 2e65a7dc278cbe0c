#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "frontends/render/picture.h"
#include "frontends/window/frame_painter.h"
#include "frontends/window/native_window.h"
#include "frontends/window/window_mailbox.h"
#include "screen/front_end.h"
#include "screen/key_filter.h"

namespace window {

// The window's own thread: the FreeGLUT loop, its callbacks and every GLUT, GL and window system
// call. It sleeps on the window's events, the mailbox's wake-up signal, the keys (on X, their
// connection) and a change of the wall clock; nothing else wakes it, no timer between frames but
// Windows' while the window is moved or resized (win32/native_window.cpp).
class WindowThread {
  public:
    explicit WindowThread(WindowMailbox& mailbox) : mailbox_(mailbox) {}
    ~WindowThread() { join(); }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    // Starts the thread; the window exists when this returns.
    void start(screen::KeyboardInput& keyboard);
    bool running() const { return thread_.joinable(); }
    // Waits for the thread to end (after the mailbox's stop request). A thread parked for a lost
    // display never ends: it is left to the end of the process.
    void join();

    // New pictures put into the window so far (any thread); redraws after an expose do not
    // count. A frame that changes no row is not drawn, and a minimised window is not drawn into:
    // it gets the latest frame when it shows again.
    std::uint64_t frames_drawn() const { return frames_drawn_.load(std::memory_order_acquire); }

  private:
    // GLUT callbacks carry no context; there is only ever one window.
    static WindowThread* active_;
    static bool glut_initialised_;
    static void on_display();
    static void on_reshape(int width, int height);
    static void on_close();
    static void on_window_status(int status);
    [[noreturn]] static void on_display_lost();

    void run();
    void deliver(const screen::KeyEvent& key, bool alt_held);
    void create_window();
    void destroy_window();
    // The close box or Alt+F4: the game is asked to end, and ends at its next wait; the thread
    // stops drawing and ends too.
    void player_closed();
    bool take_requests();
    // `changed_rows`: the rows that differ from the picture on screen (0: none, a repeat the
    // game waited for). `awaited`: the game waits until the frame is on screen.
    void show(std::unique_ptr<screen::CellPage>& frame, std::uint32_t changed_rows, bool awaited);
    void draw_shown(bool awaited);
    // The session ends under the window (a Windows log-off or shutdown).
    [[noreturn]] void end_with_session();
    // For good: the process ends without this thread.
    [[noreturn]] void park();

    WindowMailbox& mailbox_;
    std::thread thread_;
    screen::KeyboardInput* keyboard_ = nullptr;
    std::atomic<std::uint64_t> frames_drawn_{0};

    // Everything below belongs to the window thread.
    int window_id_ = 0;
    NativeWindow native_;
    int width_ = render::kPictureWidth;
    int height_ = render::kPictureHeight;
    FramePainter painter_;
    screen::KeyFilter key_filter_;
    std::unique_ptr<screen::CellPage> shown_ = std::make_unique<screen::CellPage>();
    bool has_shown_ = false;
    // Minimised (unmapped), the window is not drawn into: the latest frame waits in `shown_`
    // until the window shows again.
    bool hidden_ = false;
    bool hidden_frame_waiting_ = false;
    std::unique_ptr<render::Picture> picture_ = std::make_unique<render::Picture>();
    std::unique_ptr<screen::CellPage> incoming_ = std::make_unique<screen::CellPage>();
    bool closing_down_ = false;
    bool closed_by_player_ = false;
    bool destroyed_by_glut_ = false;  // after its close callback
    bool glut_work_waiting_ = false;  // asked of GLUT outside its loop, which does it

    // The thread ended, or parked itself for good because the display or the session went away.
    std::mutex end_mutex_;
    std::condition_variable end_changed_;
    bool ended_ = false;
    bool parked_ = false;
    std::atomic<std::thread::id> thread_id_{};
};

}  // namespace window
