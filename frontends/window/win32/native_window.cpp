#include "frontends/window/native_window.h"

#include <GL/freeglut.h>
#include <windows.h>

#include "frontends/render/picture.h"
#include "frontends/window/win32/extras.h"
#include "frontends/window/win32/key_source.h"
#include "frontends/window/window_icon.h"

namespace window {

namespace {

struct WindowParts {
    HWND window = nullptr;
    WNDPROC glut_procedure = nullptr;
    win32::Win32KeySource keys;
    NativeWindow::Calls calls;
    int min_width = 0;
    int min_height = 0;
    HICON large_icon = nullptr;
    HICON small_icon = nullptr;
};

WindowParts* attached = nullptr;  // there is only ever one window

// While the player drags the window's edge or title, Windows runs a loop of its own: a timer
// brings the game's frames in meanwhile.
constexpr UINT_PTR kMoveTimer = 1;
constexpr UINT kMoveTimerMilliseconds = 10;

// FreeGLUT's own window procedure, with the keys, the session's end and the display scaling
// taken first.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    WindowParts* parts = attached;
    if (parts == nullptr || parts->window != window) {
        return DefWindowProcW(window, message, w_param, l_param);
    }
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (parts->keys.take(window, message, w_param, l_param)) return 0;
            return DefWindowProcW(window, message, w_param, l_param);  // Alt+F4 closes
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
            return 0;  // read with the press that typed it
        case WM_CLOSE:
            // FreeGLUT would hide and destroy the window here, and Wine's hide of a managed
            // window waits up to 2 s for a window manager's answer, which a display without one
            // never gives. No window is hidden or destroyed through GLUT here: Windows destroys
            // a thread's windows, without hiding them first, when the thread ends, a few
            // milliseconds after the game has.
            if (parts->calls.player_closed) {
                parts->calls.player_closed();
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // Alt and F10 are the game's keys, not the way into a menu.
            if ((w_param & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_KILLFOCUS:
            parts->keys.forget_held();
            break;
        case WM_GETMINMAXINFO: {
            const LRESULT result =
                CallWindowProcW(parts->glut_procedure, window, message, w_param, l_param);
            const int scale = win32::whole_scale_of(window);
            const SIZE least =
                win32::outer_size(window, parts->min_width * scale, parts->min_height * scale);
            auto* limits = reinterpret_cast<MINMAXINFO*>(l_param);
            limits->ptMinTrackSize = {least.cx, least.cy};
            return result;
        }
        case WM_DPICHANGED: {
            // Dragged onto a screen of other scaling: the size Windows proposes keeps the picture's
            // factor.
            const RECT* proposed = reinterpret_cast<const RECT*>(l_param);
            SetWindowPos(window, nullptr, proposed->left, proposed->top,
                         proposed->right - proposed->left, proposed->bottom - proposed->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_ENTERSIZEMOVE:
            SetTimer(window, kMoveTimer, kMoveTimerMilliseconds, nullptr);
            break;
        case WM_EXITSIZEMOVE:
            KillTimer(window, kMoveTimer);
            break;
        case WM_TIMER:
            if (w_param != kMoveTimer) break;
            if (parts->calls.take_requests) parts->calls.take_requests();
            return 0;
        case WM_TIMECHANGE:
            if (parts->calls.clock_set) parts->calls.clock_set();
            break;
        case WM_POWERBROADCAST:
            if (w_param == PBT_APMRESUMEAUTOMATIC && parts->calls.clock_set)
                parts->calls.clock_set();
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (w_param != FALSE && parts->calls.session_end) parts->calls.session_end();
            return 0;
        default:
            break;
    }
    return CallWindowProcW(parts->glut_procedure, window, message, w_param, l_param);
}

void replace_icon(HWND window, WPARAM which, HICON& kept, HICON icon) {
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    if (kept != nullptr) DestroyIcon(kept);
    kept = icon;
}

}  // namespace

struct NativeWindow::Parts : WindowParts {};

NativeWindow::NativeWindow() : parts_(std::make_unique<Parts>()) {}

NativeWindow::~NativeWindow() {
    detach();
    // After the window's thread has ended, and the window with it: the icons' last use.
    Parts& parts = *parts_;
    if (parts.large_icon != nullptr) DestroyIcon(parts.large_icon);
    if (parts.small_icon != nullptr) DestroyIcon(parts.small_icon);
}

bool NativeWindow::display_available() {
    return true;  // a Windows session always has its desktop
}

void NativeWindow::watch_display(void (*)()) {
    // The desktop does not go away under a running program; the session's end is a message.
}

void NativeWindow::attach(int min_width, int min_height, Calls calls) {
    Parts& parts = *parts_;
    parts.window = WindowFromDC(wglGetCurrentDC());
    parts.min_width = min_width;
    parts.min_height = min_height;
    parts.calls = std::move(calls);
    attached = &parts;
    parts.glut_procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        parts.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window_procedure)));
    // Scaled displays: the picture starts at the largest whole factor the scaling allows.
    const int scale = win32::whole_scale_of(parts.window);
    if (scale > 1) {
        const SIZE size = win32::outer_size(parts.window, render::kPictureWidth * scale,
                                            render::kPictureHeight * scale);
        SetWindowPos(parts.window, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void NativeWindow::detach() {
    Parts& parts = *parts_;
    if (attached == &parts) attached = nullptr;
}

bool NativeWindow::goes_with_its_thread() {
    return true;  // see WM_CLOSE
}

void NativeWindow::sync() {
    glFinish();
    GdiFlush();
}

void NativeWindow::set_icon(const screen::IconImage& emblem) {
    Parts& parts = *parts_;
    const UINT dpi = GetDpiForWindow(parts.window);
    replace_icon(parts.window, ICON_BIG, parts.large_icon,
                 win32::make_icon(scale_icon(emblem, GetSystemMetricsForDpi(SM_CXICON, dpi))));
    replace_icon(parts.window, ICON_SMALL, parts.small_icon,
                 win32::make_icon(scale_icon(emblem, GetSystemMetricsForDpi(SM_CXSMICON, dpi))));
}

void NativeWindow::toggle_full_screen() {
    glutFullScreenToggle();
}

void NativeWindow::drain_keys(const KeySink& deliver) {
    parts_->keys.drain(deliver);
}

void NativeWindow::take_in_keys() {
    // Dispatched here, each press with the characters TranslateMessage posts behind it, to the
    // window procedure's key source; the window's other messages wait for GLUT's loop.
    MSG message;
    while (PeekMessageW(&message, parts_->window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

NativeWindow::Woken NativeWindow::sleep_until_needed(const WakeSignal& requests) {
    // Keys taken while GLUT dispatched the window's messages wait in the key source.
    if (parts_->keys.has_events()) return {true, true, true};
    HANDLE wake = reinterpret_cast<HANDLE>(requests.native());
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) return {false, true, false};
    if (woken == WAIT_OBJECT_0 + 1) return {true, false, true};
    return {true, true, true};
}

}  // namespace window
