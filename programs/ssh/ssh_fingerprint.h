#pragma once

// An SSH public key's fingerprint as `ssh-keygen -l` prints it: "SHA256:" and the SHA-256 of the
// key's blob in base64 without padding, both from libcrypto (OpenSSL), which every OpenSSH host
// has.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace programs::ssh {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// Standard base64 (RFC 4648, "+/"), with or without its "=" padding.
std::string base64(std::string_view bytes, bool padded);
// Nothing if `text` is not base64 (a character outside the alphabet, a bad length, padding in
// the middle).
std::optional<std::string> from_base64(std::string_view text);

// "SHA256:..." of a key's blob in base64, as an authorized_keys line or sshd's auth record
// writes it; nothing if it is not base64.
std::optional<std::string> fingerprint_of_key(std::string_view blob_base64);

}  // namespace programs::ssh
