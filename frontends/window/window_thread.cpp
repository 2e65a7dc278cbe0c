#include "frontends/window/window_thread.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frontends/render/cell_renderer.h"

namespace window {

namespace {

// The window may be made smaller than the picture, which then shrinks with it, but not so small
// that the text can no longer be told apart.
constexpr int kMinimumWidth = render::kPictureWidth / 2;
constexpr int kMinimumHeight = render::kPictureHeight / 2;

}  // namespace

WindowThread* WindowThread::active_ = nullptr;
bool WindowThread::glut_initialised_ = false;

void WindowThread::start(screen::KeyboardInput& keyboard) {
    if (thread_.joinable()) return;
    keyboard_ = &keyboard;
    thread_ = std::thread([this] { run(); });
    // The window exists when `open` returns, so the icon and the close flag apply to it.
    mailbox_.wait_until_ready();
}

void WindowThread::join() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(end_mutex_);
    end_changed_.wait(lock, [this] { return ended_ || parked_; });
    if (parked_) {
        thread_.detach();
    } else {
        lock.unlock();
        thread_.join();
    }
}

void WindowThread::deliver(const screen::KeyEvent& key, bool alt_held) {
    // Stamped as it reaches the thread: a key that comes while the game is held by a pause is
    // still taken by the pass that comes after it.
    screen::KeyEvent stamped = key;
    stamped.arrived_ms = keyboard_->now_ms();
    const screen::KeyVerdict verdict = key_filter_.filter(stamped, alt_held);
    if (verdict.pause_changed) mailbox_.report_paused(key_filter_.paused());
    if (verdict.toggle_full_screen) {
        native_.toggle_full_screen();
        glut_work_waiting_ = true;  // done in GLUT's loop
    }
    if (verdict.deliver) {
        keyboard_->deliver(stamped);
        mailbox_.report_key();
    }
}

void WindowThread::run() {
    thread_id_.store(std::this_thread::get_id(), std::memory_order_release);
    create_window();
    mailbox_.report_ready();

    NativeWindow::Woken woken{true, true, true};
    bool requests_were_waiting = false;
    for (;;) {
        // The window's own events first: a frame must know whether the window is still there
        // to be drawn into, so with a request the server is asked for every event so far. A
        // window that stays until this thread ends (Windows) needs no look for a frame, a
        // request to wineserver under Wine: its messages wake the thread on their own. But a
        // sleep that finds requests waiting ends at once for them, before the messages: then
        // they are looked at too, or a game that posts faster than the window draws would leave
        // them unread. So are they when GLUT was asked for work since (full screen), which it
        // does in its loop.
        const bool events_first = woken.requests && (!NativeWindow::goes_with_its_thread() ||
                                                     requests_were_waiting || glut_work_waiting_);
        if (events_first) native_.sync();
        if (woken.window_events || events_first) {
            glutMainLoopEvent();
            glut_work_waiting_ = false;
        }
        if (closed_by_player_) break;
        if (woken.requests && !take_requests()) break;
        if (woken.keys) {
            native_.drain_keys(
                [this](const screen::KeyEvent& key, bool alt) { deliver(key, alt); });
        }
        requests_were_waiting = NativeWindow::goes_with_its_thread() && mailbox_.requests_waiting();
        woken = native_.sleep_until_needed(mailbox_.wake_signal());
    }

    destroy_window();
    mailbox_.report_all_shown();
    {
        std::lock_guard lock(end_mutex_);
        ended_ = true;
    }
    end_changed_.notify_all();
}

void WindowThread::create_window() {
    const std::string title = mailbox_.title();
    assert(active_ == nullptr && "only one game window at a time");
    active_ = this;

    if (!glut_initialised_) {
        int argc = 1;
        char program_name[] = "deepvaults";
        char* argv[] = {program_name, nullptr};
        glutInit(&argc, argv);
        glut_initialised_ = true;
        NativeWindow::watch_display(on_display_lost);
    }
    // Closing must reach our close callback instead of ending the process inside GLUT.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(render::kPictureWidth, render::kPictureHeight);
    window_id_ = glutCreateWindow(title.c_str());
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutCloseFunc(on_close);
    glutWindowStatusFunc(on_window_status);

    native_.attach(kMinimumWidth, kMinimumHeight,
                   {[this] { end_with_session(); }, [this] { take_requests(); },
                    [this] { mailbox_.report_clock_set(); }, [this] { player_closed(); }});
    painter_.create_texture();
    // Keys that reached the window before the game gets it are typed before anything the game
    // draws next, so its key waits can tell them from later ones.
    native_.sync();
    native_.drain_keys([this](const screen::KeyEvent& key, bool alt) { deliver(key, alt); });
    glutMainLoopEvent();
}

void WindowThread::destroy_window() {
    closing_down_ = true;  // destroying the window calls the close callback too
    // A window the player closed GLUT has destroyed already. One that goes with its thread
    // (on Windows, see win32_native_window.cpp) goes when this thread ends.
    if (!destroyed_by_glut_ && !NativeWindow::goes_with_its_thread()) {
        glutDestroyWindow(window_id_);
        glutMainLoopEvent();
    }
    native_.detach();
    // GLUT stays initialised with its connection open: a later window on a fresh connection
    // could get the same X id as this one, and GL's drawable caches would mistake the two.
    active_ = nullptr;
}

bool WindowThread::take_requests() {
    WindowMailbox::Requests requests = mailbox_.take_requests(incoming_);
    if (requests.stop) return false;
    if (requests.keys_wanted) {
        // The game is about to throw away the keys typed ahead: those that reached the window
        // so far, whenever the window system would have handed them over.
        native_.take_in_keys();
        native_.drain_keys([this](const screen::KeyEvent& key, bool alt) { deliver(key, alt); });
        mailbox_.report_keys_in();
    }
    if (requests.title) glutSetWindowTitle(requests.title->c_str());
    if (requests.icon) native_.set_icon(*requests.icon);
    if (requests.frame_serial != 0) {
        show(incoming_, requests.frame_changed_rows, requests.frame_awaited);
        mailbox_.report_shown(requests.frame_serial);
    }
    return true;
}

void WindowThread::show(std::unique_ptr<screen::CellPage>& frame, std::uint32_t changed_rows,
                        bool awaited) {
    // A frame the game waited for may repeat the picture on screen: nothing to draw then.
    if (has_shown_ && changed_rows == 0) return;
    std::swap(frame, shown_);
    has_shown_ = true;
    if (hidden_) {
        hidden_frame_waiting_ = true;
        return;
    }
    draw_shown(awaited);
}

void WindowThread::draw_shown(bool awaited) {
    hidden_frame_waiting_ = false;
    render::render_cells(*shown_, *picture_);
    painter_.upload(*picture_);
    painter_.draw(width_, height_);
    glutSwapBuffers();
    // A frame the game waits for is on screen, not only queued, when show_frame returns. Any
    // other goes out at the flush before the thread sleeps: a round trip less (a wake-up less)
    // a frame, and the next request's sync waits for it anyway.
    if (awaited) native_.sync();
    frames_drawn_.fetch_add(1, std::memory_order_acq_rel);
}

void WindowThread::on_display() {
    // Before the game's first frame there is no picture: drawing an empty one would only hold
    // up the first.
    if (active_ == nullptr || !active_->has_shown_) return;
    if (active_->hidden_frame_waiting_) {
        active_->draw_shown(false);  // shown again: the latest frame, not the one from before
        return;
    }
    active_->painter_.draw(active_->width_, active_->height_);
    glutSwapBuffers();
}

void WindowThread::on_reshape(int width, int height) {
    if (active_ == nullptr) return;
    active_->width_ = width;
    active_->height_ = height;
    glutPostRedisplay();
}

void WindowThread::on_window_status(int status) {
    if (active_ == nullptr) return;
    active_->hidden_ = status == GLUT_HIDDEN;
    if (!active_->hidden_ && active_->hidden_frame_waiting_) glutPostRedisplay();
}

void WindowThread::on_close() {
    if (active_ == nullptr || active_->closing_down_) return;
    // The player closed the window: the game is asked to end, and ends at its next wait. GLUT
    // destroys the window when this returns, so the thread stops drawing and ends too.
    active_->destroyed_by_glut_ = true;
    active_->player_closed();
}

void WindowThread::player_closed() {
    closed_by_player_ = true;
    mailbox_.request_close(screen::CloseReason::closed_by_player);
}

void WindowThread::on_display_lost() {
    // Xlib exits the process when this returns, under the running game thread. So the game is
    // asked to end, with the display lost (which keeps it), every frame counts as shown, and
    // this thread, whose every X call would fail now, waits here until the process ends. On any
    // other thread, or a second time, there is nothing left to do but end.
    WindowThread* thread = active_;
    if (thread == nullptr ||
        thread->thread_id_.load(std::memory_order_acquire) != std::this_thread::get_id()) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    std::fputs("The connection to the X display was lost.\n", stderr);
    thread->mailbox_.report_all_shown();
    thread->mailbox_.request_close(screen::CloseReason::display_lost);
    thread->park();
}

void WindowThread::end_with_session() {
    // The system may end the process as soon as the window answers, so the game ends here as
    // on a SIGTERM, and the window never answers: the game thread keeps the game, closes the
    // front end (which leaves this thread parked) and ends the process. Until the front end
    // closes, frames count as shown without being drawn.
    mailbox_.request_close(screen::CloseReason::terminated);
    for (;;) {
        const WindowMailbox::Requests requests = mailbox_.take_requests(incoming_);
        if (requests.frame_serial != 0) mailbox_.report_shown(requests.frame_serial);
        if (requests.keys_wanted) mailbox_.report_keys_in();
        if (requests.stop) break;
        mailbox_.wait_for_requests();
    }
    mailbox_.report_all_shown();
    park();
}

void WindowThread::park() {
    {
        std::lock_guard lock(end_mutex_);
        parked_ = true;
    }
    end_changed_.notify_all();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace window
