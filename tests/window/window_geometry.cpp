#include "window_geometry.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

namespace window_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

bool lit(std::uint32_t rgb) {
    return rgb != 0;
}

}  // namespace

SizedXvfbServer::SizedXvfbServer(int width, int height) {
    if (!program_exists("Xvfb")) {
        throw std::runtime_error("Xvfb not found: the window tests need it (Debian package xvfb)");
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    process_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, -1,
        pipe_fds[1]);
    ::close(pipe_fds[1]);
    std::string number;
    const auto give_up = std::chrono::steady_clock::now() + kStartTimeout;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        if (::read(pipe_fds[0], &c, 1) != 1) break;
        number += c;
    }
    ::close(pipe_fds[0]);
    if (number.empty() || number.back() != '\n') {
        process_.kill_now();
        throw std::runtime_error("Xvfb did not start");
    }
    number.pop_back();
    display_ = ":" + number;
}

SizedXvfbServer::~SizedXvfbServer() {
    if (!process_.running()) return;
    ::kill(process_.pid(), SIGTERM);
    if (!process_.wait_for(std::chrono::seconds(3))) process_.kill_now();
}

Screenshot picture_at(const Screenshot& shot, int x, int y, int factor) {
    Screenshot picture;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    picture.rgb.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    for (int row = 0; row < kPictureHeight; ++row) {
        for (int column = 0; column < kPictureWidth; ++column) {
            const int from_x = x + column * factor + factor / 2;
            const int from_y = y + row * factor + factor / 2;
            picture.rgb[static_cast<std::size_t>(row) * kPictureWidth + column] =
                from_x < shot.width && from_y < shot.height ? shot.at(from_x, from_y) : 0;
        }
    }
    return picture;
}

namespace {

int count_lit(const Screenshot& shot, const PixelRect& rect, bool inside) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool in =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            count += in == inside && lit(shot.at(x, y));
        }
    }
    return count;
}

}  // namespace

int lit_outside(const Screenshot& shot, const PixelRect& inside) {
    return count_lit(shot, inside, false);
}

int lit_inside(const Screenshot& shot, const PixelRect& inside) {
    return count_lit(shot, inside, true);
}

void resize_window(XClient& x, XWindow window, int width, int height) {
    XResizeWindow(x.display(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(x.display(), False);
}

bool has_full_screen_state(XClient& x, XWindow window) {
    Display* display = x.display();
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == full_screen;
    }
    if (data != nullptr) XFree(data);
    return found;
}

void set_key_repeat(XClient& x, int delay_ms, int per_second) {
    XAutoRepeatOn(x.display());
    XkbSetAutoRepeatRate(x.display(), XkbUseCoreKbd, static_cast<unsigned>(delay_ms),
                         static_cast<unsigned>(1000 / per_second));
    XSync(x.display(), False);
}

}  // namespace window_test
