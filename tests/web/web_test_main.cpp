// The browser tests' entry point.
#include <gtest/gtest.h>

#include <cstdio>

#include "browser_bridge.h"

// Without a built site there is nothing to play: the program says so and reports itself
// skipped to CTest (SKIP_RETURN_CODE), while still listing its tests for their discovery.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests) && web_test::built_site_dir().empty()) {
        std::printf("Skipped: the web site is not built (looked in " DEEPVAULTS_WEB_SITE
                    "); scripts/build-web builds it\n");
        return web_test::kSkipStatus;
    }
    return RUN_ALL_TESTS();
}
