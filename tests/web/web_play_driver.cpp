// The play scenarios in a browser: the web build of the game in Chromium, Firefox or WebKit.
#include "web_play_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "frontends/render/picture.h"
#include "frontends/render/picture_text.h"

namespace web_test {

namespace {

// Gathers six bits per digit in `bits` and takes a byte off the top whenever at least eight are
// waiting. "/w==" gives 63 then 48, so twelve bits worth 4080; shifted right by 4 that is the
// single byte 255, and the four bits left over are dropped.
std::vector<unsigned char> from_base64(const std::string& text) {
    constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> value{};
    value.fill(-1);
    for (std::size_t i = 0; i < kDigits.size(); ++i)
        value[static_cast<unsigned char>(kDigits[i])] = static_cast<int>(i);
    std::vector<unsigned char> bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        // The cast keeps the index within 0 to 255 where plain char is signed.
        const int digit = value[static_cast<unsigned char>(c)];
        if (digit < 0) continue;  // padding
        bits = (bits << 6) | static_cast<unsigned>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // Bits already taken stay above `count`; the cast to a byte cuts them off.
            bytes.push_back(static_cast<unsigned char>(bits >> count));
        }
    }
    return bytes;
}

}  // namespace

void WebPlayDriver::start() {
    bridge_.ask("start");
}

void WebPlayDriver::start_with_early_keys(const std::vector<std::string>& keys) {
    std::string command = "start_early";
    // A space parts the names, so no name may hold one itself.
    for (const std::string& key : keys) command += " " + key;
    bridge_.ask(command);
}

void WebPlayDriver::type(const std::string& text) {
    bridge_.ask("type " + text);
}

void WebPlayDriver::key(const std::string& name) {
    bridge_.ask("key " + name);
}

play::ScreenText WebPlayDriver::screen_text() {
    const std::vector<unsigned char> bits = from_base64(bridge_.ask("screen"));
    // An answer with less than one bit per pixel gives an empty text, which keeps the reader below
    // from indexing past the end of `bits`.
    if (bits.size() * 8 < static_cast<std::size_t>(render::kPixelCount)) return {};
    return render::read_picture_text([&](int x, int y) {
        const int i = y * render::kPictureWidth + x;
        // Pixels are packed row after row without padding, the leftmost in the highest bit: pixel
        // 10 is in byte 1 under the mask 0x20.
        return (bits[static_cast<std::size_t>(i >> 3)] & (0x80 >> (i & 7))) != 0;
    });
}

void WebPlayDriver::advance_time_of_day_hours(int hours) {
    bridge_.ask("advance " + std::to_string(hours));
}

std::optional<int> WebPlayDriver::wait_end(std::chrono::milliseconds timeout) {
    // The bridge gets 30 seconds beyond the game's own timeout, so that a wait that runs out can
    // still be answered.
    const std::string answer = bridge_.ask("wait_end " + std::to_string(timeout.count()),
                                           timeout + std::chrono::seconds(30));
    // "end 0" gives status 0; an answer without that prefix means no end was seen.
    if (!answer.starts_with("end ")) return std::nullopt;
    return std::stoi(answer.substr(4));
}

void WebPlayDriver::press_play_again() {
    bridge_.ask("play_again");
}

void WebPlayDriver::tap_and_type(const std::string& text) {
    bridge_.ask("tap_type " + text);
}

std::string WebPlayDriver::title() {
    return bridge_.ask("title");
}

bool WebPlayDriver::key_kept_from_browser(const std::string& name) {
    return bridge_.ask("prevented " + name) == "1";
}

WebPlayDriver::Icon WebPlayDriver::favicon() {
    const std::string answer = bridge_.ask("favicon");
    Icon icon;
    const auto space = answer.find(' ');
    icon.size = std::stoi(answer.substr(0, space));
    // After the size and a space come two hex digits per byte: "1 ff000080" is size 1 with the
    // bytes 255, 0, 0, 128. An odd last digit is left out.
    for (std::size_t i = space + 1; i + 1 < answer.size(); i += 2)
        icon.rgba.push_back(
            static_cast<unsigned char>(std::stoi(answer.substr(i, 2), nullptr, 16)));
    return icon;
}

}  // namespace web_test

namespace play {

std::unique_ptr<PlayDriver> make_play_driver() {
    return std::make_unique<web_test::WebPlayDriver>(web_test::built_site_dir());
}

}  // namespace play
