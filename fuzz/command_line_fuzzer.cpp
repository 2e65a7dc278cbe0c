// The command line of each program, its arguments split at NULs.
// The rules that must hold are in fuzz/checks/, shared with the test that replays the corpus.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/checks/abort_on_finding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace deepvaults::fuzz;
    abort_on_finding(
        check_command_line(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
