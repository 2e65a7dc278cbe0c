#pragma once

// What the page's scripts and the game agree on for key events, written here once: the build
// writes the same values into the page's module key_terms.js (tools/write_key_terms.cpp).
namespace web::key_terms {

// The page writes an event's DOM code and key as two NUL-terminated texts, each in a buffer of
// this many bytes.
inline constexpr int kTextSize = 64;

// The modifier keys held, as bits.
inline constexpr int kCtrl = 1;
inline constexpr int kAlt = 2;
inline constexpr int kMeta = 4;

// With any of these held a key is the browser's shortcut (Ctrl+W, Ctrl+T, ...).
inline constexpr int kBrowserModifiers = kCtrl | kMeta;

}  // namespace web::key_terms
