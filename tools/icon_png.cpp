/*
 * Writes a square picture of 32-bit ARGB pixels as an RGBA PNG with 8 bits per channel. The pixels
 * are first turned into bytes, then libpng gets a table of row pointers into them and writes
 * through a stdio file. Failures return false with a message in `error`, which libpng's error
 * callback fills through the pointer handed over when the writer is created.
 */
#include "tools/icon_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tools {

namespace {

// unique_ptr calls its deleter for a non-null pointer only, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors through a longjmp back into the writer; the message is kept for it.
void on_png_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng does not allow its error callback to return; this jump lands at the setjmp in
    // write_icon_png.
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The rows as RGBA bytes, in the order PNG stores them.
std::vector<png_byte> rgba_bytes(const std::vector<std::uint32_t>& argb) {
    std::vector<png_byte> bytes;
    bytes.reserve(argb.size() * 4);
    for (const std::uint32_t pixel : argb) {
        // Shifting works on values, so the machine's byte order does not matter: 0x80FF4020
        // becomes FF 40 20 80.
        bytes.push_back(static_cast<png_byte>(pixel >> 16));
        bytes.push_back(static_cast<png_byte>(pixel >> 8));
        bytes.push_back(static_cast<png_byte>(pixel));
        bytes.push_back(static_cast<png_byte>(pixel >> 24));
    }
    return bytes;
}

}  // namespace

bool write_icon_png(const std::string& path, int size, const std::vector<std::uint32_t>& argb,
                    std::string& error) {
    if (size <= 0 ||
        argb.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        error = "the picture is not square";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    std::vector<png_byte> bytes = rgba_bytes(argb);
    std::vector<png_bytep> rows(static_cast<std::size_t>(size));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The rows point into `bytes`, which must not be resized before the writing ends. With
        // size 16, row 2 starts at byte 128.
        rows[row] = bytes.data() + row * static_cast<std::size_t>(size) * 4;
    }

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Nothing with a destructor may be created between here and the end of the writing.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) error = "libpng could not start";
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio may still hold the last bytes, so a full disk can first show up here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace tools
