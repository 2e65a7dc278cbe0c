#!/usr/bin/python3
"""Figures of the web game in headless Chromium, one a line, each with its goal. Figures only:
nothing here fails on a missed goal.

  bench/web_figures.py [SITE_DIR] [--screenshot PNG]

SITE_DIR defaults to build-web/site (scripts/build-web makes it). CPU_SECONDS (default 20) sets
the length of the CPU measurement.
"""
import gzip
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_bridge import Bridge  # noqa: E402

# Watches the frames the page draws: when the prologue's last row shows, and how long after a
# key press its letter shows at the prompt (room 1: row 24, column 3).
MEASURE = """
(() => {
  const lit = (x, y, w, h) => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data;
    for (let p = 0; p < pixels.length; p += 4) if (pixels[p] === 255) return true;
    return false;
  };
  window.figures = {prologue: null, echoes: [], pending: null, letterShown: false};
  addEventListener('keydown', (event) => {
    if (event.key.length === 1 && event.key !== ' ') window.figures.pending = event.timeStamp;
  }, true);
  window.deepvaultsOnFrame = () => {
    const f = window.figures;
    if (f.prologue === null && lit(0, 24 * 16, 640, 16)) f.prologue = performance.now();
    f.letterShown = lit(2 * 8, 23 * 16, 8, 16);
    if (f.pending !== null && f.letterShown) {
      f.echoes.push(performance.now() - f.pending);
      f.pending = null;
    }
  };
})();
"""


def wait_for(driver, script, timeout=15):
    give_up = time.monotonic() + timeout
    while True:
        value = driver.execute_script(script)
        if value:
            return value
        if time.monotonic() > give_up:
            raise RuntimeError(f"timed out waiting for: {script}")
        time.sleep(0.01)


def transfer_size(site):
    total = 0
    parts = []
    for name in ("index.html", "deepvaults.js", "deepvaults.wasm"):
        with open(os.path.join(site, name), "rb") as file:
            size = len(gzip.compress(file.read(), 9))
        parts.append(f"{name} {size / 1024:.1f}")
        total += size
    print(f"transfer size (gzip -9): {total / 1024:.1f} KB ({', '.join(parts)}) (goal: at most 150 KB)")


def loaded_resources(driver):
    names = driver.execute_script(
        "return performance.getEntriesByType('resource').map(r => r.name.split('/').pop())")
    print(f"the page loads: index.html, {', '.join(sorted(set(names)))}")


def start_up(bridge, runs=5):
    driver = bridge.browser()
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    times = []
    for _ in range(runs):
        driver.get("about:blank")
        driver.get(bridge.url)
        times.append(wait_for(driver, "return window.figures.prologue"))
    shown = ", ".join(f"{t:.0f}" for t in times)
    print(f"navigation to the prologue on the canvas: median {statistics.median(times):.0f} ms "
          f"of {runs} ({shown}) (goal: under 500 ms)")
    loaded_resources(driver)


def echo_latency(bridge, samples=30):
    driver = bridge.driver
    bridge.handle("key", "space")
    wait_for(driver, "return !window.figures.letterShown && window.figures.prologue")
    time.sleep(0.5)
    for _ in range(samples):
        count = len(driver.execute_script("return window.figures.echoes"))
        bridge.handle("key", "a")
        wait_for(driver, f"return window.figures.echoes.length > {count}")
        bridge.handle("key", "BackSpace")
        wait_for(driver, "return !window.figures.letterShown")
        time.sleep(random.uniform(0.05, 0.15))  # so presses fall anywhere in the reader's pass
    echoes = driver.execute_script("return window.figures.echoes")
    print(f"key press to echo at the prompt, in the page: median {statistics.median(echoes):.1f} ms, "
          f"max {max(echoes):.1f} ms over {len(echoes)} presses (goal: median at most 55 ms)")


def renderer_pids():
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                command = file.read()  # Chromium rewrites its own: one text with spaces
        except OSError:
            continue
        if b"chromium" in command and b"--type=renderer" in command:
            pids.append(int(entry))
    return pids


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as file:
            fields = file.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def renderer_cpu(seconds):
    # The page's renderer is the busiest one (others are spare or extension renderers).
    pids = renderer_pids()
    before = {pid: cpu_ticks(pid) for pid in pids}
    time.sleep(seconds)
    per_tick = 100.0 / os.sysconf("SC_CLK_TCK") / seconds
    used = max((cpu_ticks(pid) - before[pid]) * per_tick for pid in pids)
    print(f"CPU of the renderer process at the prompt over {seconds} s: {used:.1f}% of one core "
          f"(goal: at most 3%)")


def screenshot(bridge, path):
    driver = bridge.driver
    bridge.handle("type", "examine lan")
    time.sleep(1.5)  # the reader takes one key event a pass
    driver.save_screenshot(path)
    print(f"screenshot: {path}")


def main():
    arguments = sys.argv[1:]
    shot = None
    if "--screenshot" in arguments:
        at = arguments.index("--screenshot")
        shot = arguments[at + 1]
        del arguments[at:at + 2]
    site = arguments[0] if arguments else "build-web/site"
    transfer_size(site)
    bridge = Bridge(site)
    try:
        bridge.browser().execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": MEASURE})
        start_up(bridge)
        echo_latency(bridge)
        renderer_cpu(int(os.environ.get("CPU_SECONDS", "20")))
        if shot:
            screenshot(bridge, shot)
    finally:
        bridge.close()


if __name__ == "__main__":
    main()
