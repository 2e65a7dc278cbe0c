#!/usr/bin/python3
"""Wake-ups a second of the web game in headless Chromium: the browser timers (setTimeout) the
page starts while it waits on the prologue, at the command prompt and on the help screen,
counted by a wrapper around setTimeout (every sleep of the game is one). Figures only: nothing fails on a missed goal.

  bench/page_wakeups.py [SITE_DIR]      (default build-web/site; scripts/build-web makes it)

SECONDS_EACH (default 10) sets the length of each count.
"""
import os
import sys
import time

from web_figures import MEASURE, Bridge, serve_compressed, wait_for


def timers_a_second(driver, seconds):
    before = driver.execute_script("return window.figures.timers")
    started = time.monotonic()
    time.sleep(seconds)
    after = driver.execute_script("return window.figures.timers")
    return (after - before) / (time.monotonic() - started)


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    seconds = float(os.environ.get("SECONDS_EACH", "10"))
    bridge = Bridge(site)
    serve_compressed(bridge, site)
    try:
        driver = bridge.browser()
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": MEASURE})
        driver.get(bridge.url)
        wait_for(driver, "return window.figures.prologue", timeout=60)
        time.sleep(1)
        prologue = timers_a_second(driver, seconds)
        print(f"page, the game on the prologue's key wait: {prologue:.1f} timers a second "
              f"(goal: at most 0.2)")
        bridge.handle("key", "space")
        time.sleep(1)
        prompt = timers_a_second(driver, seconds)
        print(f"page, the game at the prompt: {prompt:.1f} timers a second (goal: at most 2)")
        for key in ("h", "e", "l", "p", "Return"):
            bridge.handle("key", key)
            time.sleep(0.1)
        time.sleep(1)
        help_screen = timers_a_second(driver, seconds)
        print(f"page, the game on the help screen (a key wait): {help_screen:.1f} timers a second "
              f"(goal: at most 0.2)")
    finally:
        bridge.close()


if __name__ == "__main__":
    main()
