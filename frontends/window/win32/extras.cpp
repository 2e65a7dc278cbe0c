/*
 * Builds an icon from ARGB pixels and answers two questions of size that depend on a window's dpi.
 * The functions are independent of each other and keep no state between calls.
 */
#include "frontends/window/win32/extras.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace window::win32 {

HICON make_icon(const screen::IconImage& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.size;
    header.bV5Height = -image.size;  // top row first, as the picture is
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    // The bitmap owns the pixel memory that `bits` points to, so it is filled in place and goes
    // with DeleteObject.
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    // ARGB words in memory are the DIB's blue, green, red, alpha bytes.
    std::memcpy(bits, image.argb.data(), image.argb.size() * sizeof image.argb[0]);
    // The alpha says what shows: the mask lets everything through.
    const std::vector<BYTE> mask_bits(
        static_cast<std::size_t>((image.size + 15) / 16 * 2) * static_cast<std::size_t>(image.size),
        0);
    // Mask rows are padded to 16 bits: a 20 pixel wide icon takes (20 + 15) / 16 * 2 = 4 bytes a
    // row.
    HBITMAP mask = CreateBitmap(image.size, image.size, 1, 1, mask_bits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it made an
    // icon.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

int whole_scale_of(HWND window) {
    // The division rounds down, and the lower bound keeps the factor from becoming 0 below 96 dpi.
    return std::max(1, static_cast<int>(GetDpiForWindow(window)) / USER_DEFAULT_SCREEN_DPI);
}

SIZE outer_size(HWND window, int client_width, int client_height) {
    RECT rect{0, 0, client_width, client_height};
    AdjustWindowRectExForDpi(&rect, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             GetDpiForWindow(window));
    // The frame pushes left and top below zero, so the size is the difference, not right and
    // bottom alone.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace window::win32
