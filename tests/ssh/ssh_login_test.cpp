// What deepvaults-ssh makes of a login: SHA-256 and base64 against their published vectors, key
// fingerprints against ssh-keygen's, folder names that stay in their folder, and the table of
// commands and auth records to the game run or the usage.
#include "main/ssh_login.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "main/ssh_fingerprint.h"
#include "tmux_session.h"

namespace {

using deepvaults::ssh::GameToPlay;
using deepvaults::ssh::Refusal;

// Writes two lower-case digits for each byte, the high half first, so 0xe3 becomes "e3", the form
// the published digests below are written in.
std::string hex(const deepvaults::ssh::Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

struct HashCase {
    std::string message;
    const char* digest;
};

// SHA-256 adds one byte and then the 8-byte length, and fills up to a multiple of 64. So 55 + 1 +
// 8 is exactly one block, 56 needs a second, and 119 and 120 are the same edge one block later.
// With 63 only the first padding byte fits in the block, and with 64 the padding is a block of its
// own.
TEST(Sha256, MatchesPublishedDigestsAndEveryPaddingBoundary) {
    const HashCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The length's 8 bytes fit after 55 bytes of a block, not after 56.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    for (const HashCase& each : cases) {
        // The size names the failing case, as a message may be a million characters long.
        EXPECT_EQ(hex(deepvaults::ssh::sha256(each.message)), each.digest)
            << each.message.size() << " bytes";
    }
}

// The lengths cover each remainder by 3: one byte left over ends in "==", two in "=", none in no
// padding. The last pair reaches the two signs of the alphabet: the bits of fb ff split into 62,
// 63 and 60, which are '+', '/' and '8'.
TEST(Base64, EncodesAndDecodesTheVectorsOfItsStandard) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(deepvaults::ssh::base64(bytes, true), text);
        // The expected text without padding comes from the padded one, so "Zg==" also checks "Zg".
        std::string unpadded = text;
        while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
        EXPECT_EQ(deepvaults::ssh::base64(bytes, false), unpadded);
        EXPECT_EQ(deepvaults::ssh::from_base64(text), bytes) << text;
        EXPECT_EQ(deepvaults::ssh::from_base64(unpadded), bytes) << unpadded;
    }
    // Each text breaks one rule: padding that is one short, a lone character with too few bits for
    // a byte, a sign outside the alphabet, a space, text after the padding, too much padding, and
    // the URL alphabet's spelling of "+/8=".
    for (const char* not_base64 : {"Zg=", "Z", "Zm9v!", "Zm9v Zm9v", "Zg==Zg==", "Z===", "-_8="}) {
        // The answer must be nullopt and not an empty string, which is what "" rightly decodes to
        // above.
        EXPECT_EQ(deepvaults::ssh::from_base64(not_base64), std::nullopt) << not_base64;
    }
}

// A key made by ssh-keygen, with the fingerprint ssh-keygen -l printed for it.
constexpr char kKeyType[] = "ssh-ed25519";
// An SSH key blob names its own type inside, so the same blob behind "ssh-rsa" counts as no key in
// BlobOfAnotherType below.
constexpr char kKeyBlob[] = "AAAAC3NzaC1lZDI1NTE5AAAAIKYwPgdQ723ioSj8/jv/kbNhqY2HqY2UainrBEu5UerP";
// The 32 bytes of the digest make 43 characters of base64, written without the "=" that would fill
// up the last group.
constexpr char kKeyFingerprint[] = "SHA256:z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk/Eg";

TEST(KeyFingerprint, IsSshKeygensForKeysOfEveryKind) {
    EXPECT_EQ(deepvaults::ssh::fingerprint_of_key(kKeyBlob), kKeyFingerprint);

    // mkdtemp writes the folder's real name over the X's, so this must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/deepvaults-keys-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    for (const char* type : {"ed25519", "rsa", "ecdsa"}) {
        const std::string key = folder + "/" + type;
        int status = -1;
        // The empty passphrase after -N keeps ssh-keygen from asking for one, which would hold up
        // the test.
        terminal_test::run_program({"ssh-keygen", "-q", "-t", type, "-N", "", "-C", "", "-f", key},
                                   &status);
        ASSERT_EQ(status, 0) << "ssh-keygen -t " << type;
        // ssh-keygen -l prints the key's size first and its fingerprint second, so the first word
        // is read only to get past it.
        std::istringstream listed(terminal_test::run_program({"ssh-keygen", "-lf", key + ".pub"}));
        std::string bits, fingerprint;
        listed >> bits >> fingerprint;
        // A .pub file starts with the key's type and blob, the same two words that follow
        // "publickey" in an auth record, so the record below is built from them.
        std::ifstream public_key(key + ".pub");
        std::string key_type, blob;
        public_key >> key_type >> blob;
        EXPECT_EQ(deepvaults::ssh::fingerprint_of_key(blob), fingerprint) << type;
        EXPECT_EQ(
            deepvaults::ssh::login_key_fingerprint("publickey " + key_type + " " + blob + "\n"),
            fingerprint)
            << type;
    }
    std::filesystem::remove_all(folder);
}

// Each byte that is not kept becomes one sign, so "../../" gives six underscores and the two bytes
// of "é" give two. '+' turns into '-' and '/' into '_', so fingerprints that differ only there
// still get different folders.
TEST(FolderName, KeepsOnlyLettersDigitsDashAndUnderscore) {
    const std::pair<const char*, const char*> cases[] = {
        {"SHA256:ab+/c", "SHA256_ab-_c"},
        {kKeyFingerprint, "SHA256_z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk_Eg"},
        {"../../etc", "______etc"},
        {".", "_"},
        {"a b\n\xc3\xa9", "a_b___"},
    };
    for (const auto& [fingerprint, name] : cases)
        EXPECT_EQ(deepvaults::ssh::folder_name(fingerprint), name) << fingerprint;
}

// --- a login, command and auth record to what is run ---

constexpr char kPlayers[] = "/srv/state/deepvaults/players";
// Written out rather than made with folder_name(), so that the logins below do not lean on the
// code they check. This and kKeyRecord are filled at start-up in the order they stand, so both
// must stay above kLogins.
const std::string kPlayerFolder =
    std::string(kPlayers) + "/SHA256_z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk_Eg";
const std::string kKeyRecord = std::string("publickey ") + kKeyType + " " + kKeyBlob + "\n";

struct Login {
    const char* name;
    // No command at all and an empty one are separate inputs, though both must give the plain
    // game.
    std::optional<std::string> command;
    std::optional<std::string> record;
    // Empty when there is no folder to keep games in; the game is then played but not kept.
    std::string players;
    // The game's arguments, or nothing for the usage.
    std::optional<std::vector<std::string>> arguments;
    // Not compared in the rows that expect the usage.
    bool kept;
};

// GoogleTest finds this through Login's namespace, so it must stay beside the type; without it a
// failing row would be printed as raw bytes.
void PrintTo(const Login& login, std::ostream* out) {
    *out << login.name;
}

class SshLogin : public testing::TestWithParam<Login> {};

TEST_P(SshLogin, RunsTheGameAsAskedOrGivesTheUsage) {
    const Login& login = GetParam();
    // The views point into the strings of the row, which outlives the answer.
    const auto answer = deepvaults::ssh::answer_login(
        login.command ? std::optional<std::string_view>(*login.command) : std::nullopt,
        login.record ? std::optional<std::string_view>(*login.record) : std::nullopt,
        login.players);
    // The kind of answer is asserted before std::get, which would throw on the other kind.
    if (!login.arguments) {
        ASSERT_TRUE(std::holds_alternative<Refusal>(answer));
        const std::string& usage = std::get<Refusal>(answer).usage;
        EXPECT_TRUE(usage.starts_with("usage: ssh -t HOST [screen-reader] [new] ")) << usage;
        EXPECT_EQ(usage.find('\n'), std::string::npos);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<GameToPlay>(answer));
    const GameToPlay& game = std::get<GameToPlay>(answer);
    // The order counts too: " new  screen-reader " must still give --screen-reader before --new.
    EXPECT_EQ(game.arguments, *login.arguments);
    EXPECT_EQ(game.kept, login.kept);
    // A game that is not kept says so, in one line; a kept one says nothing.
    EXPECT_EQ(game.notice.empty(), login.kept) << game.notice;
    EXPECT_EQ(game.notice.find('\n'), std::string::npos);
}

using Arguments = std::vector<std::string>;

// Words are matched whole, in lower case and once each, so "screen-reader;" is not the word
// "screen-reader". The last row has no record either and still expects the usage: a bad command is
// refused whatever the login was.
const Login kLogins[] = {
    {"PlainLogin", std::nullopt, kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"EmptyCommand", "", kKeyRecord, kPlayers, Arguments{"--via-ssh", "--state-dir", kPlayerFolder},
     true},
    {"OnlySpaces", " \t ", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"ScreenReader", "screen-reader", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--state-dir", kPlayerFolder}, true},
    {"New", "new", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--new", "--state-dir", kPlayerFolder}, true},
    {"NewScreenReader", " new  screen-reader ", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--new", "--state-dir", kPlayerFolder}, true},
    {"KeyAfterAPassword", std::nullopt, "password\n" + kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"KeyRecordWithoutLineBreak", std::nullopt, kKeyRecord.substr(0, kKeyRecord.size() - 1),
     kPlayers, Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    // Without a key, or without a folder for it: played, not kept, said.
    {"Password", std::nullopt, "password\n", kPlayers, Arguments{"--via-ssh"}, false},
    {"KeyboardInteractive", "screen-reader", "keyboard-interactive\n", kPlayers,
     Arguments{"--via-ssh", "--screen-reader"}, false},
    {"NoRecord", std::nullopt, std::nullopt, kPlayers, Arguments{"--via-ssh"}, false},
    {"EmptyRecord", std::nullopt, "", kPlayers, Arguments{"--via-ssh"}, false},
    {"KeyNotBase64", std::nullopt, "publickey ssh-ed25519 AAAA!!!!\n", kPlayers,
     Arguments{"--via-ssh"}, false},
    {"BlobOfAnotherType", std::nullopt, std::string("publickey ssh-rsa ") + kKeyBlob + "\n",
     kPlayers, Arguments{"--via-ssh"}, false},
    {"KeyWithoutType", std::nullopt, std::string("publickey ") + kKeyBlob + "\n", kPlayers,
     Arguments{"--via-ssh"}, false},
    {"NoHomeFolder", "new", kKeyRecord, "", Arguments{"--via-ssh", "--new"}, false},
    // Nothing but the two words: no shell, no option, no other program.
    {"UnknownWord", "bogus", kKeyRecord, kPlayers, std::nullopt, false},
    {"AShell", "sh", kKeyRecord, kPlayers, std::nullopt, false},
    {"AWordAndAShellCommand", "screen-reader; sh", kKeyRecord, kPlayers, std::nullopt, false},
    {"CommandSubstitution", "$(sh)", kKeyRecord, kPlayers, std::nullopt, false},
    {"AnOptionOfTheGame", "--state-dir /etc", kKeyRecord, kPlayers, std::nullopt, false},
    {"TheGamesOwnOption", "--screen-reader", kKeyRecord, kPlayers, std::nullopt, false},
    {"AWordTwice", "new new", kKeyRecord, kPlayers, std::nullopt, false},
    {"CapitalLetters", "SCREEN-READER", kKeyRecord, kPlayers, std::nullopt, false},
    {"AGoodWordThenABadOne", "screen-reader bogus", std::nullopt, kPlayers, std::nullopt, false},
};

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Ssh, SshLogin, testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
