#pragma once

// A fuzz target's end: a broken rule is a crash, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks/fuzz_checks.h"

namespace deepvaults::fuzz {

inline void abort_on_finding(const Finding& finding) {
    if (!finding) return;
    std::fprintf(stderr, "invariant broken: %s\n", finding->c_str());
    std::abort();
}

}  // namespace deepvaults::fuzz
