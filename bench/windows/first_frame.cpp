// Times a window program's start as X sees it: from the start of the command to its window
// mapped, and to the first picture in it (not black: a tenth of a percent of its pixels lit,
// and at least half of them still black, so that a window filled with one colour does not
// count). Built by bench/windows_figures.sh with the host's compiler; the programs it times run
// under Wine, whose windows are plain top-level X windows on a server with no window manager.
//
//   first_frame TITLE COMMAND [ARGUMENT...]
// Prints "PID MAPPED_MS FRAME_MS" and leaves the program running; exits 1 if nothing showed
// within 30 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "top_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool shows_picture(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    long lit = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) ++lit;
        }
    }
    const long all = static_cast<long>(image->width) * image->height;
    XDestroyImage(image);
    return lit * 1000 >= all && lit * 2 <= all;
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}  // a window that went meanwhile

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame TITLE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const std::string title = argv[1];
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Not our output: whoever reads it (a shell's $(...)) waits for us, not the program.
        const int null_device = open("/dev/null", O_RDWR);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            dup2(null_device, stream);
        execvp(argv[2], argv + 2);
        std::perror("first_frame: exec");
        _exit(127);
    }
    double mapped_ms = -1;
    std::optional<Window> window;
    while (ms_since(start) < 30000) {
        if (!window) {
            window = find_window(display, title);
            if (window) mapped_ms = ms_since(start);
        }
        if (window && shows_picture(display, *window)) {
            std::printf("%d %.1f %.1f\n", static_cast<int>(pid), mapped_ms, ms_since(start));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "first_frame: no picture of '%s' within 30 s (mapped: %.1f ms)\n",
                 title.c_str(), mapped_ms);
    kill(pid, SIGKILL);
    return 1;
}
