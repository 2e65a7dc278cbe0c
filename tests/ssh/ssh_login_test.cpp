// What deepvaults-ssh makes of a login: SHA-256 and base64 against their published vectors, key
// fingerprints against ssh-keygen's, folder names that stay in their folder, and the table of
// commands and auth records to the game run or the usage.
#include "programs/ssh/ssh_login.h"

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

#include "programs/ssh/ssh_environment.h"
#include "programs/ssh/ssh_fingerprint.h"
#include "tmux_session.h"

namespace {

using programs::ssh::GameToPlay;
using programs::ssh::Refusal;

// Each byte becomes two lower-case digits, high half first, so the result can be compared as text
// with the digests in the table. 0xe3 gives kDigits[14], 'e', and then kDigits[3], '3'.
std::string hex(const programs::ssh::Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The message is a std::string because some rows build it by repeating one character, up to a
// million times. The digest has to be in lower case, since hex() writes it that way and the
// comparison is by text.
struct HashCase {
    std::string message;
    const char* digest;
};

// SHA-256 works in blocks of 64 bytes and adds one marker byte and the 8-byte length to the
// message. 55 + 1 + 8 = 64 fills one block exactly, while 56 needs a second. 119 = 64 + 55 and 120
// = 64 + 56 meet the same edge one block later, and 63 and 64 stand on either side of a full
// block.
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
        // The size names the failing row; printing the message itself would put a million
        // characters in the log.
        EXPECT_EQ(hex(programs::ssh::sha256(each.message)), each.digest)
            << each.message.size() << " bytes";
    }
}

// The second argument of base64() chooses whether '=' padding is written. from_base64() has to
// take both forms, so each pair is encoded twice and decoded twice.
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
        EXPECT_EQ(programs::ssh::base64(bytes, true), text);
        // The unpadded form is derived from the padded one: "Zg==" becomes "Zg", while "Zm9v" has
        // nothing to strip and stays the same. The empty() test in the loop is needed for the
        // first pair, as back() on an empty string is undefined.
        std::string unpadded = text;
        while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
        EXPECT_EQ(programs::ssh::base64(bytes, false), unpadded);
        // The result is an optional compared with plain text, so it must hold a value to match.
        // For the first pair that means an empty string, not nullopt: empty input is valid base64.
        EXPECT_EQ(programs::ssh::from_base64(text), bytes) << text;
        EXPECT_EQ(programs::ssh::from_base64(unpadded), bytes) << unpadded;
    }
    // Malformed text must give nullopt, not the part that could be decoded. The rows are padding
    // of the wrong length, a lone character (6 bits, less than a byte), a character outside the
    // alphabet, a space, data after the padding, and the URL-safe alphabet: "-_8=" is refused
    // although "+/8=" above is accepted.
    for (const char* not_base64 : {"Zg=", "Z", "Zm9v!", "Zm9v Zm9v", "Zg==Zg==", "Z===", "-_8="}) {
        EXPECT_EQ(programs::ssh::from_base64(not_base64), std::nullopt) << not_base64;
    }
}

// A key made by ssh-keygen, with the fingerprint ssh-keygen -l printed for it.
constexpr char kKeyType[] = "ssh-ed25519";
constexpr char kKeyBlob[] = "AAAAC3NzaC1lZDI1NTE5AAAAIKYwPgdQ723ioSj8/jv/kbNhqY2HqY2UainrBEu5UerP";
// OpenSSH writes a fingerprint as the unpadded base64 of the blob's SHA-256, so it can contain '/'
// or '+'. This one has a '/', which makes it a useful input for the folder name test too.
constexpr char kKeyFingerprint[] = "SHA256:z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk/Eg";

// The fixed key pins the result to a known value. The keys made afresh then compare it with the
// installed ssh-keygen for three key types, whose blobs differ in length and layout.
TEST(KeyFingerprint, IsSshKeygensForKeysOfEveryKind) {
    EXPECT_EQ(programs::ssh::fingerprint_of_key(kKeyBlob), kKeyFingerprint);

    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/deepvaults-keys-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    for (const char* type : {"ed25519", "rsa", "ecdsa"}) {
        const std::string key = folder + "/" + type;
        int status = -1;
        // The empty -N means no passphrase, without which ssh-keygen would stop to ask for one.
        terminal_test::run_program({"ssh-keygen", "-q", "-t", type, "-N", "", "-C", "", "-f", key},
                                   &status);
        ASSERT_EQ(status, 0) << "ssh-keygen -t " << type;
        // ssh-keygen -l prints the key's size first and the fingerprint second, so the first word
        // is read just to get past it.
        std::istringstream listed(terminal_test::run_program({"ssh-keygen", "-lf", key + ".pub"}));
        std::string bits, fingerprint;
        listed >> bits >> fingerprint;
        std::ifstream public_key(key + ".pub");
        std::string key_type, blob;
        public_key >> key_type >> blob;
        EXPECT_EQ(programs::ssh::fingerprint_of_key(blob), fingerprint) << type;
        // The same key, now as the line sshd records for a key login: method, type, blob and a
        // line break. Going through the record must lead to the same fingerprint as the bare blob.
        EXPECT_EQ(programs::ssh::login_key_fingerprint("publickey " + key_type + " " + blob + "\n"),
                  fingerprint)
            << type;
    }
    std::filesystem::remove_all(folder);
}

// Replacement goes byte by byte, so the name keeps its length: "../../etc" turns its six dots and
// slashes into six underscores, and the two UTF-8 bytes of the last case give two. '+' becomes '-'
// but '/' becomes '_', so fingerprints that differ just in those two characters still get
// different folders.
TEST(FolderName, KeepsOnlyLettersDigitsDashAndUnderscore) {
    const std::pair<const char*, const char*> cases[] = {
        {"SHA256:ab+/c", "SHA256_ab-_c"},
        {kKeyFingerprint, "SHA256_z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk_Eg"},
        {"../../etc", "______etc"},
        {".", "_"},
        {"a b\n\xc3\xa9", "a_b___"},
    };
    for (const auto& [fingerprint, name] : cases)
        EXPECT_EQ(programs::ssh::folder_name(fingerprint), name) << fingerprint;
}

// --- a login, command and auth record to what is run ---

constexpr char kPlayers[] = "/srv/state/deepvaults/players";
// The folder name is written out instead of calling folder_name(), so the login table doesn't take
// its expected value from the code it tests. This string and kKeyRecord must stay above kLogins:
// they are built at start-up in the order of definition, and the table copies them.
const std::string kPlayerFolder =
    std::string(kPlayers) + "/SHA256_z80F6XvxZ6YmJCv2nmHXAzu4QuzHp3ZCj3bi0IRk_Eg";
const std::string kKeyRecord = std::string("publickey ") + kKeyType + " " + kKeyBlob + "\n";

// One row of the login table: what answer_login() is given, then what it must answer. The mosh
// fields come last and have defaults, so rows for plain ssh can leave them out.
struct Login {
    const char* name;
    // nullopt is a login with no command, which is distinct from an empty one; the table has a row
    // for both, and both start the plain game.
    std::optional<std::string> command;
    std::optional<std::string> record;
    // Empty when there is no folder to keep players in. The game is then not kept, even with a
    // good key.
    std::string players;
    // The game's arguments, or nothing for the usage.
    std::optional<std::vector<std::string>> arguments;
    // Not looked at in rows that expect the usage.
    bool kept;
    // For mosh's request: the colours and ports passed on to mosh-server.
    std::optional<std::string> mosh_colors = std::nullopt;
    // nullopt where the request has no '-p'.
    std::optional<std::string> mosh_ports = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Login's namespace.
// Without it a failure would show the row as raw bytes.
void PrintTo(const Login& login, std::ostream* out) {
    *out << login.name;
}

class SshLogin : public testing::TestWithParam<Login> {};

TEST_P(SshLogin, RunsTheGameAsAskedOrGivesTheUsage) {
    const Login& login = GetParam();
    // The conditional spells out the optional's type because its two branches need a common one.
    // The views point into the row, which outlives the answer.
    const auto answer = programs::ssh::answer_login(
        login.command ? std::optional<std::string_view>(*login.command) : std::nullopt,
        login.record ? std::optional<std::string_view>(*login.record) : std::nullopt,
        login.players);
    // The ASSERT before each std::get ends the test on the wrong alternative, where std::get would
    // throw. The return keeps a refused row away from the checks for a game.
    if (!login.arguments) {
        ASSERT_TRUE(std::holds_alternative<Refusal>(answer));
        const std::string& usage = std::get<Refusal>(answer).usage;
        EXPECT_TRUE(usage.starts_with("usage: ssh -t HOST [screen-reader] [new] ")) << usage;
        EXPECT_EQ(usage.find('\n'), std::string::npos);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<GameToPlay>(answer));
    const GameToPlay& game = std::get<GameToPlay>(answer);
    EXPECT_EQ(game.arguments, *login.arguments);
    EXPECT_EQ(game.kept, login.kept);
    // A game that is not kept says so, in one line; a kept one says nothing.
    EXPECT_EQ(game.notice.empty(), login.kept) << game.notice;
    EXPECT_EQ(game.notice.find('\n'), std::string::npos);
    // mosh_colors doubles as the sign that a row expects mosh. This must be an ASSERT, since the
    // optionals are dereferenced next.
    ASSERT_EQ(game.mosh.has_value(), login.mosh_colors.has_value());
    if (game.mosh) {
        EXPECT_EQ(game.mosh->colors, *login.mosh_colors);
        // Compared as optionals: a row without ports, such as "Mosh", requires that the answer has
        // none either.
        EXPECT_EQ(game.mosh->ports, login.mosh_ports);
    }
}

using Arguments = std::vector<std::string>;

// The game's arguments come in a fixed order, whatever order the words were typed in: " new
// screen-reader " still gives --screen-reader before --new-in-place. A game that is not kept has
// no running game to replace, so in "NoHomeFolder" the word new is accepted but adds no argument.
const Login kLogins[] = {
    {"PlainLogin", std::nullopt, kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"EmptyCommand", "", kKeyRecord, kPlayers, Arguments{"--via-ssh", "--state-dir", kPlayerFolder},
     true},
    {"OnlySpaces", " \t ", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"ScreenReader", "screen-reader", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--state-dir", kPlayerFolder}, true},
    // One game a key: the new one takes the running one over and is kept in its place.
    {"New", "new", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--new-in-place", "--state-dir", kPlayerFolder}, true},
    {"NewScreenReader", " new  screen-reader ", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--new-in-place", "--state-dir", kPlayerFolder},
     true},
    {"KeyAfterAPassword", std::nullopt, "password\n" + kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    {"KeyRecordWithoutLineBreak", std::nullopt, kKeyRecord.substr(0, kKeyRecord.size() - 1),
     kPlayers, Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true},
    // Without a key, or without a folder for it: played, not kept, said.
    {"Password", std::nullopt, "password\n", kPlayers, Arguments{"--via-ssh", "--not-kept"}, false},
    {"KeyboardInteractive", "screen-reader", "keyboard-interactive\n", kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--not-kept"}, false},
    {"NoRecord", std::nullopt, std::nullopt, kPlayers, Arguments{"--via-ssh", "--not-kept"}, false},
    {"EmptyRecord", std::nullopt, "", kPlayers, Arguments{"--via-ssh", "--not-kept"}, false},
    {"KeyNotBase64", std::nullopt, "publickey ssh-ed25519 AAAA!!!!\n", kPlayers,
     Arguments{"--via-ssh", "--not-kept"}, false},
    {"BlobOfAnotherType", std::nullopt, std::string("publickey ssh-rsa ") + kKeyBlob + "\n",
     kPlayers, Arguments{"--via-ssh", "--not-kept"}, false},
    {"KeyWithoutType", std::nullopt, std::string("publickey ") + kKeyBlob + "\n", kPlayers,
     Arguments{"--via-ssh", "--not-kept"}, false},
    {"NoHomeFolder", "new", kKeyRecord, "", Arguments{"--via-ssh", "--not-kept"}, false},
    // mosh's request for its server, as its client quotes it: the game under mosh-server.
    {"Mosh", "mosh-server 'new' '-c' '256' '-s' '-l' 'LANG=C.UTF-8'", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true, "256"},
    {"MoshBindAnyNoLocale", "mosh-server 'new' '-c' '8'", kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--state-dir", kPlayerFolder}, true, "8"},
    {"MoshEverythingAndWords",
     "mosh-server 'new' '-c' '16777216' '-i' '192.0.2.1' '-p' '60001:60010' '-l' "
     "'LANG=en_US.UTF-8' '-l' 'LC_ALL=it'\\''s' '--' 'new' 'screen-reader'",
     kKeyRecord, kPlayers,
     Arguments{"--via-ssh", "--screen-reader", "--new-in-place", "--state-dir", kPlayerFolder},
     true, "16777216", "60001:60010"},
    {"MoshUnquoted", "mosh-server new -c 256 -s -p 60005", std::nullopt, kPlayers,
     Arguments{"--via-ssh", "--not-kept"}, false, "256", "60005"},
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
    // mosh-server's other options, or another program after its "--": the usage.
    {"MoshAnotherCommand", "mosh-server 'new' '-c' '256' '-s' '--' 'sh'", kKeyRecord, kPlayers,
     std::nullopt, false},
    {"MoshAProgramByPath", "mosh-server new -c 256 -s -- /bin/sh -c id", kKeyRecord, kPlayers,
     std::nullopt, false},
    {"MoshAnOptionOfItsOwn", "mosh-server 'new' '-v' '-c' '256' '-s'", kKeyRecord, kPlayers,
     std::nullopt, false},
    {"MoshAnOptionAfterTheLocale", "mosh-server 'new' '-c' '256' '-l' 'LANG=C' '-s'", kKeyRecord,
     kPlayers, std::nullopt, false},
    {"MoshNoColours", "mosh-server 'new' '-s'", kKeyRecord, kPlayers, std::nullopt, false},
    {"MoshOtherVariable", "mosh-server 'new' '-c' '256' '-l' 'LD_PRELOAD=/tmp/x.so'", kKeyRecord,
     kPlayers, std::nullopt, false},
    {"MoshLocaleTwice", "mosh-server 'new' '-c' '256' '-l' 'LANG=C' '-l' 'LANG=C'", kKeyRecord,
     kPlayers, std::nullopt, false},
    {"MoshBadPorts", "mosh-server 'new' '-c' '256' '-p' '1;sh'", kKeyRecord, kPlayers, std::nullopt,
     false},
    {"MoshCommandSubstitution", "mosh-server 'new' '-c' $(id)", kKeyRecord, kPlayers, std::nullopt,
     false},
    {"MoshThenAShell", "mosh-server new -c 256; sh", kKeyRecord, kPlayers, std::nullopt, false},
    {"MoshUnclosedQuote", "mosh-server 'new' '-c' '256", kKeyRecord, kPlayers, std::nullopt, false},
    {"MoshByAnotherPath", "/usr/bin/mosh-server new -c 256", kKeyRecord, kPlayers, std::nullopt,
     false},
    {"MoshTheSshConnectionFirst", "sh -c 'printf x' ; mosh-server new -c 256", kKeyRecord, kPlayers,
     std::nullopt, false},
    {"MoshTooLong", "mosh-server new -c 256 -l 'LANG=" + std::string(5000, 'x') + "'", kKeyRecord,
     kPlayers, std::nullopt, false},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Ssh, SshLogin, testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the environment given to what is run ---

using Environment = std::vector<std::pair<const char*, const char*>>;

// Stands in for getenv: nullptr for a name that is not set, "" for one set to nothing. The list is
// captured by copy, so a temporary may be passed, but its values are bare pointers and their text
// must outlive the lookup.
programs::ssh::Lookup lookup_in(const Environment& environment) {
    return [environment](const char* name) -> const char* {
        // string_view makes this a comparison of text; two const char* would compare addresses.
        for (const auto& [each, value] : environment)
            if (std::string_view(each) == name) return value;
        return nullptr;
    };
}

// Both the name and the value decide. LC_MESSAGES is dropped although its value is plain, and
// LC_ALL is dropped for its value, a path. TERM and locale names can be used to find files on the
// host, which is why slashes matter.
TEST(GameEnvironment, IsTermAndThePlainLocaleNamesOnly) {
    const Environment sent = {
        {"TERM", "xterm-256color"},    {"LANG", "de_DE.ISO-8859-1"},
        {"LC_CTYPE", "UTF-8"},         {"LC_ALL", "../../tmp/locale"},
        {"LC_MESSAGES", "de_DE"},      {"PATH", "/tmp"},
        {"TERMINFO", "/tmp"},          {"LINES", "10"},
        {"SSH_CONNECTION", "a 1 b 2"}, {"HOME", "/root"},
    };
    EXPECT_EQ(programs::ssh::game_environment(lookup_in(sent)),
              (std::vector<std::string>{"TERM=xterm-256color", "LANG=de_DE.ISO-8859-1",
                                        "LC_CTYPE=UTF-8"}));
    // A value that is not plain leaves its variable out altogether; it is not passed on empty or
    // repaired. The rows try a path, a leading dot, a space and an empty value.
    const Environment odd = {
        {"TERM", "../../tmp/term"},
        {"LANG", ".hidden"},
        {"LC_ALL", "en_US.UTF-8 x"},
        {"LC_CTYPE", ""},
    };
    EXPECT_EQ(programs::ssh::game_environment(lookup_in(odd)), std::vector<std::string>{});
    // The length limit from both sides: 64 characters pass, and 65 drop the variable instead of
    // cutting it short.
    const std::string longest(64, 'a'), longer(65, 'a');
    EXPECT_EQ(programs::ssh::game_environment(
                  lookup_in({{"LANG", longest.c_str()}, {"LC_ALL", longer.c_str()}})),
              std::vector<std::string>{"LANG=" + longest});
}

// mosh-server refuses to run without a UTF-8 locale, so the client's ISO-8859-1 LANG is replaced
// by a fixed one, and TERM is not handed on. SSH_CONNECTION goes through unchanged because
// mosh-server's -s option takes the address to bind from it. The timeout is in seconds, so 900 is
// 15 minutes without word from the client.
TEST(MoshServerEnvironment, IsAUtf8LocaleSshdsConnectionAndItsTimeout) {
    const Environment sent = {{"SSH_CONNECTION", "127.0.0.1 40000 127.0.0.1 22"},
                              {"LANG", "de_DE.ISO-8859-1"},
                              {"TERM", "xterm"}};
    EXPECT_EQ(programs::ssh::mosh_server_environment(lookup_in(sent)),
              (std::vector<std::string>{"LANG=C.UTF-8", "MOSH_SERVER_NETWORK_TMOUT=900",
                                        "SSH_CONNECTION=127.0.0.1 40000 127.0.0.1 22"}));
}

}  // namespace
