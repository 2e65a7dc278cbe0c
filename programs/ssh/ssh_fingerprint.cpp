#include "programs/ssh/ssh_fingerprint.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>

namespace programs::ssh {

namespace {

bool is_base64_digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
    Sha256Digest digest{};
    SHA256(bytes_of(bytes), bytes.size(), digest.data());
    return digest;
}

std::string base64(std::string_view bytes, bool padded) {
    // Four letters for every three bytes begun, and the end of text libcrypto writes after them.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       bytes_of(bytes), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    if (!padded) {
        while (!text.empty() && text.back() == '=') text.pop_back();
    }
    return text;
}

std::optional<std::string> from_base64(std::string_view text) {
    // libcrypto's decoder passes over blanks and takes only whole groups of four: the text is
    // checked here first, so that nothing but base64, padded or not, is read.
    std::size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    if (padding > 0) {
        if (padding > 2 || text.size() % 4 != 0) return std::nullopt;
        text.remove_suffix(padding);
    }
    if (text.size() % 4 == 1 || !std::all_of(text.begin(), text.end(), is_base64_digit))
        return std::nullopt;
    std::string whole(text);
    const std::size_t missing = (4 - whole.size() % 4) % 4;
    whole.append(missing, '=');
    std::string bytes(whole.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       bytes_of(whole), static_cast<int>(whole.size()));
    // The bytes of the padding's places are written too, as zeros.
    if (length < 0 || static_cast<std::size_t>(length) != bytes.size()) return std::nullopt;
    bytes.resize(bytes.size() - missing);
    return bytes;
}

std::optional<std::string> fingerprint_of_key(std::string_view blob_base64) {
    const auto blob = from_base64(blob_base64);
    if (!blob || blob->empty()) return std::nullopt;
    const Sha256Digest digest = sha256(*blob);
    return "SHA256:" +
           base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                  false);
}

}  // namespace programs::ssh
