// The browser tests' entry point.
#include <gtest/gtest.h>

#include <cstdio>

#include "browser_bridge.h"

// --engine=chromium|firefox|webkit chooses the browser (Chromium when not given). Without a
// built site there is nothing to play: the program says so and reports itself skipped to CTest
// (SKIP_RETURN_CODE), while still listing its tests for their discovery.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!web_test::take_engine_argument(argc, argv)) {
        std::fprintf(stderr, "unknown engine: use --engine=chromium, firefox or webkit\n");
        return 2;
    }
    if (!GTEST_FLAG_GET(list_tests) && web_test::built_site_dir().empty()) {
        std::printf("Skipped: the web site is not built (looked in " DEEPVAULTS_WEB_SITE
                    "); scripts/build-web builds it\n");
        return web_test::kSkipStatus;
    }
    return RUN_ALL_TESTS();
}
