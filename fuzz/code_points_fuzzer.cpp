// Feeds the one UTF-8 reading of every front end arbitrary bytes, as a hostile terminal, an X
// input method or a page could hand them over. The rules are in fuzz/checks/, shared with the
// test that replays the corpus.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/checks/abort_on_finding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace deepvaults::fuzz;
    abort_on_finding(
        check_code_points(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
