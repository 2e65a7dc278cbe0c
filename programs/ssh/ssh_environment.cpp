/*
 * Builds the "NAME=value" lists for the game and for mosh-server, partly from fixed entries and
 * partly from variables read through the lookup. Those pass one check of length and characters;
 * one that is unset or fails is left out without an error.
 */
#include "programs/ssh/ssh_environment.h"

#include <algorithm>
#include <string_view>

namespace programs::ssh {

namespace {

constexpr std::size_t kLongestValue = 64;

bool made_of(std::string_view value, std::string_view others) {
    return !value.empty() && value.size() <= kLongestValue &&
           std::all_of(value.begin(), value.end(), [&](char c) {
               // Plain ranges rather than isalnum, so the current locale cannot widen what is
               // accepted.
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      others.find(c) != std::string_view::npos;
           });
}

void pass(std::vector<std::string>& environment, const Lookup& lookup, const char* name,
          std::string_view others) {
    const char* value = lookup(name);
    // made_of refuses an empty value, so value[0] is a real character. With the locale set,
    // "en_US.UTF-8" passes, while "/tmp/x" fails on its slash and "..", on its leading dot.
    if (value != nullptr && made_of(value, others) && value[0] != '.')
        environment.push_back(std::string(name) + "=" + value);
}

}  // namespace

std::vector<std::string> game_environment(const Lookup& lookup) {
    std::vector<std::string> environment;
    pass(environment, lookup, "TERM", "._-+");
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) pass(environment, lookup, name, "._-@");
    return environment;
}

std::vector<std::string> mosh_server_environment(const Lookup& lookup) {
    std::vector<std::string> environment = {
        "LANG=C.UTF-8", "MOSH_SERVER_NETWORK_TMOUT=" + std::to_string(kMoshNetworkTimeoutSeconds)};
    // sshd's own: "CLIENT-ADDRESS CLIENT-PORT SERVER-ADDRESS SERVER-PORT".
    pass(environment, lookup, "SSH_CONNECTION", ".: %");
    return environment;
}

}  // namespace programs::ssh
