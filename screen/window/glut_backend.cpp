#include "screen/window/glut_backend.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "screen/window/frame_painter.h"
#include "screen/window/key_filter.h"
#include "screen/window/window_icon.h"
#include "screen/window/x11_extras.h"

namespace screen {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAutomaticFramePeriod = std::chrono::milliseconds(32);
// The window may be made smaller than the picture, which then shrinks with it, but not so small
// that the text can no longer be told apart.
constexpr int kMinimumWidth = kPictureWidth / 2;
constexpr int kMinimumHeight = kPictureHeight / 2;
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

WindowKeyEvent key_event(WindowKeyEvent::Kind kind, int value, bool pressed) {
    const int modifiers = glutGetModifiers();
    WindowKeyEvent event;
    event.kind = kind;
    event.value = value;
    event.shift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
    event.ctrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
    event.alt = (modifiers & GLUT_ACTIVE_ALT) != 0;
    event.pressed = pressed;
    return event;
}

}  // namespace

class GlutBackend::WindowThread {
  public:
    WindowThread() : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WindowThread() {
        stop();
        if (wake_fd_ >= 0) ::close(wake_fd_);
    }

    // Game thread.
    void set_title(const std::string& title);
    void request_icon();
    void start(FrameSource& source, KeyboardInput& keyboard);
    void present(const Picture& frame, bool wait_until_shown);
    void present_automatically();
    void stop();
    void hold_while_paused();
    bool close_requested() const { return close_requested_.load(std::memory_order_acquire); }
    std::uint64_t frames_drawn() const { return frames_drawn_.load(std::memory_order_acquire); }

  private:
    // GLUT callbacks carry no context; there is only ever one window.
    static WindowThread* active_;
    static bool glut_initialised_;
    static void on_display();
    static void on_reshape(int width, int height);
    static void on_key(unsigned char key, int, int);
    static void on_key_up(unsigned char key, int, int);
    static void on_special(int key, int, int);
    static void on_special_up(int key, int, int);
    static void on_close();
    static int on_display_lost(Display*);

    void wake();
    void run();
    void deliver(const WindowKeyEvent& event);
    void create_window();
    void destroy_window();
    bool take_requests();
    void show(std::unique_ptr<Picture>& frame);
    void make_automatic_frame();
    // What ended a sleep: work for GLUT, requests from the game thread, lock key events.
    struct Woken {
        bool window_events;
        bool requests;
        bool lock_keys;
    };
    Woken sleep_until_needed();

    const int wake_fd_;
    std::thread thread_;
    FrameSource* source_ = nullptr;
    KeyboardInput* keyboard_ = nullptr;
    std::atomic<bool> close_requested_{false};
    std::atomic<std::uint64_t> frames_drawn_{0};
    std::atomic<bool> paused_{false};

    // Game thread only.
    std::unique_ptr<Picture> last_presented_ = std::make_unique<Picture>();
    bool presenting_manually_ = false;

    // What the game thread asks for; guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable frame_done_;
    std::condition_variable pause_ended_;
    std::string title_;
    bool title_changed_ = false;
    bool icon_requested_ = false;
    bool automatic_requested_ = true;
    std::unique_ptr<Picture> requested_frame_;
    bool frame_requested_ = false;
    std::uint64_t frames_requested_ = 0;
    std::uint64_t frames_finished_ = 0;
    bool window_ready_ = false;
    bool stop_requested_ = false;

    // Window thread only.
    int window_id_ = 0;
    Display* display_ = nullptr;
    Window x_window_ = 0;
    int width_ = kPictureWidth;
    int height_ = kPictureHeight;
    FramePainter painter_;
    x11::LockKeyListener lock_keys_;
    WindowKeyFilter key_filter_;
    x11::FullScreenSwitch full_screen_;
    std::unique_ptr<Picture> shown_ = std::make_unique<Picture>();
    bool has_shown_ = false;
    std::unique_ptr<Picture> incoming_ = std::make_unique<Picture>();
    bool incoming_waiting_ = false;
    std::uint64_t incoming_serial_ = 0;
    std::unique_ptr<Picture> automatic_frame_ = std::make_unique<Picture>();
    std::uint64_t source_version_ = 0;
    bool automatic_ = true;
    Clock::time_point next_automatic_frame_{};
    bool closing_down_ = false;
};

GlutBackend::WindowThread* GlutBackend::WindowThread::active_ = nullptr;
bool GlutBackend::WindowThread::glut_initialised_ = false;

void GlutBackend::WindowThread::set_title(const std::string& title) {
    {
        std::lock_guard lock(mutex_);
        title_ = title;
        title_changed_ = true;
    }
    wake();
}

void GlutBackend::WindowThread::request_icon() {
    {
        std::lock_guard lock(mutex_);
        icon_requested_ = true;
    }
    wake();
}

void GlutBackend::WindowThread::start(FrameSource& source, KeyboardInput& keyboard) {
    if (thread_.joinable()) return;
    source_ = &source;
    keyboard_ = &keyboard;
    thread_ = std::thread([this] { run(); });
    // The window exists when `open` returns, so the icon and the close flag apply to it.
    std::unique_lock lock(mutex_);
    frame_done_.wait(lock, [this] { return window_ready_; });
}

void GlutBackend::WindowThread::present(const Picture& frame, bool wait_until_shown) {
    // The command reader presents 30 frames a second that mostly repeat the last one: those
    // need neither a copy nor a wake-up of the window thread.
    if (presenting_manually_ && !wait_until_shown && frame == *last_presented_) return;
    *last_presented_ = frame;
    presenting_manually_ = true;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        if (!requested_frame_) requested_frame_ = std::make_unique<Picture>();
        *requested_frame_ = frame;
        frame_requested_ = true;
        automatic_requested_ = false;
        serial = ++frames_requested_;
    }
    wake();
    if (!wait_until_shown || !thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    frame_done_.wait(lock, [&] { return frames_finished_ >= serial || stop_requested_; });
}

void GlutBackend::WindowThread::present_automatically() {
    presenting_manually_ = false;
    {
        std::lock_guard lock(mutex_);
        automatic_requested_ = true;
    }
    wake();
}

void GlutBackend::WindowThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
    }
    pause_ended_.notify_all();
    wake();
    thread_.join();
}

void GlutBackend::WindowThread::hold_while_paused() {
    if (!paused_.load(std::memory_order_acquire)) return;
    std::unique_lock lock(mutex_);
    pause_ended_.wait(lock, [this] {
        return !paused_.load(std::memory_order_acquire) || stop_requested_ || close_requested();
    });
}

void GlutBackend::WindowThread::deliver(const WindowKeyEvent& event) {
    const KeyVerdict verdict = key_filter_.filter(event);
    if (verdict.pause_changed) {
        {
            std::lock_guard lock(mutex_);
            paused_.store(key_filter_.paused(), std::memory_order_release);
        }
        pause_ended_.notify_all();
    }
    if (verdict.toggle_full_screen) full_screen_.toggle(display_, x_window_);
    if (verdict.deliver) keyboard_->deliver(event);
}

void GlutBackend::WindowThread::wake() {
    if (wake_fd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void GlutBackend::WindowThread::run() {
    create_window();
    {
        std::lock_guard lock(mutex_);
        window_ready_ = true;
    }
    frame_done_.notify_all();
    next_automatic_frame_ = Clock::now();

    Woken woken{true, true, true};
    for (;;) {
        if (woken.requests) {
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_fd_, &wakes, sizeof wakes);
            if (!take_requests()) break;
        }
        // Lock keys first: they are mostly pressed just before the keys they change.
        if (woken.lock_keys) lock_keys_.drain([this](const WindowKeyEvent& key) { deliver(key); });
        if (woken.window_events) glutMainLoopEvent();
        if (incoming_waiting_) {
            incoming_waiting_ = false;
            show(incoming_);
            {
                std::lock_guard lock(mutex_);
                frames_finished_ = std::max(frames_finished_, incoming_serial_);
            }
            frame_done_.notify_all();
        }
        if (automatic_ && Clock::now() >= next_automatic_frame_) make_automatic_frame();
        woken = sleep_until_needed();
    }

    destroy_window();
    {
        std::lock_guard lock(mutex_);
        frames_finished_ = frames_requested_;
    }
    frame_done_.notify_all();
}

void GlutBackend::WindowThread::create_window() {
    std::string title;
    {
        std::lock_guard lock(mutex_);
        title = title_;
        title_changed_ = false;
    }
    assert(active_ == nullptr && "only one game window at a time");
    active_ = this;

    if (!glut_initialised_) {
        int argc = 1;
        char program_name[] = "deepvaults";
        char* argv[] = {program_name, nullptr};
        glutInit(&argc, argv);
        glut_initialised_ = true;
        XSetIOErrorHandler(on_display_lost);
    }
    // Closing must reach our close callback instead of ending the process inside GLUT.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(kPictureWidth, kPictureHeight);
    window_id_ = glutCreateWindow(title.c_str());
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutKeyboardFunc(on_key);
    glutKeyboardUpFunc(on_key_up);
    glutSpecialFunc(on_special);
    glutSpecialUpFunc(on_special_up);
    glutCloseFunc(on_close);

    display_ = glXGetCurrentDisplay();
    x_window_ = glXGetCurrentDrawable();
    x11::use_detectable_auto_repeat(display_);
    x11::set_size_hints(display_, x_window_, kPictureWidth, kPictureHeight, kMinimumWidth,
                        kMinimumHeight);
    x11::place_if_unmanaged(display_, x_window_);
    lock_keys_.listen(DisplayString(display_), x_window_);
    painter_.create_texture();
    // Keys that reached the window before the game gets it are typed before anything the game
    // draws next, so its key waits can tell them from later ones.
    XSync(display_, False);
    lock_keys_.drain([this](const WindowKeyEvent& key) { deliver(key); });
    glutMainLoopEvent();
}

void GlutBackend::WindowThread::destroy_window() {
    closing_down_ = true;  // destroying the window calls the close callback too
    glutDestroyWindow(window_id_);
    glutMainLoopEvent();
    XSync(display_, False);  // gone from the screen when the backend is
    lock_keys_.close();
    // GLUT stays initialised with its connection open: a later window on a fresh connection
    // could get the same X id as this one, and GL's drawable caches would mistake the two.
    active_ = nullptr;
}

bool GlutBackend::WindowThread::take_requests() {
    std::string new_title;
    bool title_changed = false;
    bool icon = false;
    {
        std::lock_guard lock(mutex_);
        if (stop_requested_) return false;
        if (title_changed_) {
            new_title = title_;
            title_changed = true;
            title_changed_ = false;
        }
        icon = icon_requested_;
        icon_requested_ = false;
        if (automatic_requested_ != automatic_) {
            automatic_ = automatic_requested_;
            if (automatic_) {
                // Page 0 may differ from the manual frame on screen even if it did not change
                // since the last automatic frame: take it afresh, now.
                source_version_ = 0;
                next_automatic_frame_ = Clock::now();
            }
        }
        if (frame_requested_) {
            std::swap(incoming_, requested_frame_);
            frame_requested_ = false;
            incoming_waiting_ = true;
            incoming_serial_ = frames_requested_;
        }
    }
    if (title_changed) glutSetWindowTitle(new_title.c_str());
    if (icon) {
        const IconImage emblem = make_emblem_icon();
        x11::set_net_wm_icon(display_, x_window_,
                             net_wm_icon_data({scale_icon(emblem, kLargeIconSize),
                                               scale_icon(emblem, kSmallIconSize)}));
    }
    return true;
}

void GlutBackend::WindowThread::show(std::unique_ptr<Picture>& frame) {
    if (has_shown_ && *frame == *shown_) return;  // the same picture again: nothing to draw
    std::swap(frame, shown_);
    has_shown_ = true;
    painter_.upload(*shown_);
    painter_.draw(width_, height_);
    glutSwapBuffers();
    XSync(display_, False);  // on screen, not only queued, when show_frame returns
    frames_drawn_.fetch_add(1, std::memory_order_acq_rel);
}

void GlutBackend::WindowThread::make_automatic_frame() {
    const Clock::time_point now = Clock::now();
    next_automatic_frame_ += kAutomaticFramePeriod;
    if (next_automatic_frame_ <= now) next_automatic_frame_ = now + kAutomaticFramePeriod;
    if (source_->copy_page0_if_changed(*automatic_frame_, source_version_)) show(automatic_frame_);
}

GlutBackend::WindowThread::Woken GlutBackend::WindowThread::sleep_until_needed() {
    XFlush(display_);
    // Events Xlib has already read would not wake poll.
    if (XEventsQueued(display_, QueuedAlready) > 0 || lock_keys_.has_events()) {
        return {true, true, true};
    }
    int timeout_ms = -1;  // manual presentation: only events and requests wake the thread
    if (automatic_) {
        const auto until_frame =
            std::chrono::ceil<std::chrono::milliseconds>(next_automatic_frame_ - Clock::now());
        timeout_ms =
            static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, until_frame.count()));
    }
    pollfd fds[3] = {{ConnectionNumber(display_), POLLIN, 0},
                     {wake_fd_, POLLIN, 0},
                     {lock_keys_.fd(), POLLIN, 0}};
    if (::poll(fds, lock_keys_.fd() >= 0 ? 3 : 2, timeout_ms) < 0) return {true, true, true};
    // A wake-up only for the next automatic frame touches neither X nor the requests: at
    // 30 wake-ups a second on a waiting screen, every call saved counts.
    return {fds[0].revents != 0, fds[1].revents != 0, fds[2].revents != 0};
}

void GlutBackend::WindowThread::on_display() {
    if (active_ == nullptr) return;
    active_->painter_.draw(active_->width_, active_->height_);
    glutSwapBuffers();
}

void GlutBackend::WindowThread::on_reshape(int width, int height) {
    if (active_ == nullptr) return;
    active_->width_ = width;
    active_->height_ = height;
    glutPostRedisplay();
}

void GlutBackend::WindowThread::on_key(unsigned char key, int, int) {
    active_->deliver(key_event(WindowKeyEvent::Kind::Character, key, true));
}

void GlutBackend::WindowThread::on_key_up(unsigned char key, int, int) {
    active_->deliver(key_event(WindowKeyEvent::Kind::Character, key, false));
}

void GlutBackend::WindowThread::on_special(int key, int, int) {
    active_->deliver(key_event(WindowKeyEvent::Kind::Special, key, true));
}

void GlutBackend::WindowThread::on_special_up(int key, int, int) {
    active_->deliver(key_event(WindowKeyEvent::Kind::Special, key, false));
}

void GlutBackend::WindowThread::on_close() {
    if (active_ == nullptr || active_->closing_down_) return;
    // The player closed the window: the game ends here and now, whatever it is doing, and
    // nothing is left to save.
    active_->close_requested_.store(true, std::memory_order_release);
    std::fflush(nullptr);
    _exit(0);
}

int GlutBackend::WindowThread::on_display_lost(Display*) {
    // Xlib's own handler would exit() under the running game thread; with the display gone
    // there is nothing left to show, so end here.
    std::fputs("The connection to the X display was lost.\n", stderr);
    std::fflush(nullptr);
    _exit(1);
}

GlutBackend::GlutBackend() : window_(std::make_unique<WindowThread>()) {}

GlutBackend::~GlutBackend() = default;

void GlutBackend::close() {
    window_->stop();
}

bool GlutBackend::display_available() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int error_base = 0;
    int event_base = 0;
    const bool has_gl = glXQueryExtension(display, &error_base, &event_base);
    XCloseDisplay(display);
    return has_gl;
}

void GlutBackend::set_title(const std::string& title) {
    window_->set_title(title);
}

void GlutBackend::open(FrameSource& source, KeyboardInput& keyboard) {
    window_->start(source, keyboard);
}

void GlutBackend::set_icon() {
    window_->request_icon();
}

void GlutBackend::present(const Picture& frame, bool wait_until_shown) {
    window_->present(frame, wait_until_shown);
}

void GlutBackend::present_automatically() {
    window_->present_automatically();
}

void GlutBackend::hold_while_paused() {
    window_->hold_while_paused();
}

bool GlutBackend::close_requested() const {
    return window_->close_requested();
}

std::uint64_t GlutBackend::frames_drawn() const {
    return window_->frames_drawn();
}

}  // namespace screen
