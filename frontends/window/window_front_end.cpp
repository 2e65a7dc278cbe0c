/*
 * Passes the game thread's front-end calls on to the window thread through the mailbox. Titles,
 * icons and frames are left there for the window thread to take. Calls that need its answer or its
 * end look first whether it runs, since without it nobody would answer.
 */
#include "frontends/window/window_front_end.h"

#include "frontends/window/native_window.h"
#include "frontends/window/window_mailbox.h"
#include "frontends/window/window_thread.h"

namespace window {

WindowFrontEnd::WindowFrontEnd()
    : mailbox_(std::make_unique<WindowMailbox>()),
      thread_(std::make_unique<WindowThread>(*mailbox_)) {}

WindowFrontEnd::~WindowFrontEnd() {
    close();
}

bool WindowFrontEnd::display_available() {
    return NativeWindow::display_available();
}

void WindowFrontEnd::open(const std::string& title, screen::KeyboardInput& keyboard) {
    // Posted before the start, because the window thread reads the caption while it creates the
    // window.
    mailbox_->post_title(title);
    thread_->start(keyboard);
}

void WindowFrontEnd::set_title(const std::string& title) {
    mailbox_->post_title(title);
}

void WindowFrontEnd::set_icon(const screen::IconImage& icon) {
    mailbox_->post_icon(icon);
}

void WindowFrontEnd::show(const screen::Frame& frame, screen::FrameWait wait) {
    const bool awaited = wait == screen::FrameWait::until_on_screen;
    // The window has no text cursor: a frame that moved only the cursor changes nothing here.
    if (frame.changed_rows == 0 && !awaited) return;
    const std::uint64_t serial = mailbox_->post_frame(frame.cells, frame.changed_rows, awaited);
    if (awaited && thread_->running()) mailbox_->wait_until_shown(serial);
}

screen::CloseReason WindowFrontEnd::close_requested() const {
    return mailbox_->close_reason();
}

void WindowFrontEnd::request_close(screen::CloseReason reason) {
    mailbox_->request_close(reason);
}

void WindowFrontEnd::idle(int milliseconds) {
    mailbox_->idle(milliseconds);
}

void WindowFrontEnd::take_in_keys() {
    if (thread_->running()) mailbox_->take_in_keys();
}

std::uint64_t WindowFrontEnd::frames_drawn() const {
    return thread_->frames_drawn();
}

void WindowFrontEnd::close() {
    if (!thread_->running()) return;
    // The stop goes first: join waits for the window thread to end or park, and taking the stop is
    // what ends its loop.
    mailbox_->post_stop();
    thread_->join();
}

}  // namespace window
