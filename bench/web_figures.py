#!/usr/bin/python3
"""Figures of the web game, one a line, each with its goal. Figures only: nothing here fails on
a missed goal.

  bench/web_figures.py [SITE_DIR] [--screenshot PNG] [--phone-screenshot PNG] [--engines-only]

SITE_DIR defaults to build-web/site (scripts/build-web makes it). First headless Chromium's
figures (the site served gzip-compressed, as a web host would, with the page's content security
policy); then the whole browser's CPU at the prompt in Chromium, Firefox ESR and WebKitGTK side
by side, each against a bare page that wakes 30 times a second and against one that also draws
one band of the picture a second with the page's own code, with the wake-ups a second of each
(--engines-only: that table alone; ENGINES=chromium,firefox,webkit chooses). CPU_SECONDS
(default 40) sets the length of each page's CPU measurement, taken in four turns.
"""
import base64
import functools
import gzip
import http.server
import io
import os
import threading
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_bridge import Bridge, QuietHandler  # noqa: E402

# Watches the frames the page draws: when the prologue's last row shows, and how long after a
# key press its letter shows at the prompt (room 1: row 24, column 3).
MEASURE = """
(() => {
  const lit = (x, y, w, h) => {
    const pixels = document.getElementById('picture').getContext('2d').getImageData(x, y, w, h).data;
    for (let p = 0; p < pixels.length; p += 4) if (pixels[p] === 255) return true;
    return false;
  };
  window.figures = {prologue: null, echoes: [], pending: null, letterShown: false, frames: 0,
                    hiddenFrames: 0, timers: 0};
  const setTimer = window.setTimeout;
  window.setTimeout = (...args) => { window.figures.timers += 1; return setTimer(...args); };
  addEventListener('keydown', (event) => {
    if (event.key.length === 1 && event.key !== ' ') window.figures.pending = event.timeStamp;
  }, true);
  window.deepvaultsOnFrame = () => {
    const f = window.figures;
    f.frames += 1;
    if (document.hidden) f.hiddenFrames += 1;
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


def site_files(site):
    """Every file a first visit loads: the page's own and those its service worker keeps."""
    return sorted(name for name in os.listdir(site) if os.path.isfile(os.path.join(site, name)))


def transfer_size(site):
    total = 0
    parts = []
    for name in site_files(site):
        with open(os.path.join(site, name), "rb") as file:
            size = len(gzip.compress(file.read(), 9))
        parts.append(f"{name} {size / 1024:.1f}")
        total += size
    print(f"transfer size of the whole site, worker, manifest and icons included (gzip -9): "
          f"{total / 1024:.1f} KB ({', '.join(parts)}) (goal: at most 150 KB)")


# A bare page for the CPU floor: the reader's pattern of timers and nothing else. The pacing
# makes 30 passes a second and sleeps once a pass, so about 30 sleeps a second.
BARE_PAGE = b"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><script src="bench-bare.js"></script></body></html>"""
BARE_SCRIPT = b"""
let next = performance.now() + 1000 / 30;
function sleepOnce() {
  const now = performance.now();
  if (now >= next) next = Math.max(next + 1000 / 30, now);
  setTimeout(sleepOnce, Math.max(1, Math.ceil(next - now)));
}
sleepOnce();
"""


class FiguresHandler(QuietHandler):
    """Serves the site gzip-compressed where the browser takes it, and the bare page."""

    def send_head(self):
        extra = {"/bench-bare.html": (BARE_PAGE, "text/html"),
                 "/bench-bare.js": (BARE_SCRIPT, "text/javascript")}
        path = self.path.split("?")[0]
        if path in extra:
            body, kind = extra[path]
        else:
            local = self.translate_path(path)
            if os.path.isdir(local):
                local = os.path.join(local, "index.html")
            if not os.path.isfile(local) or "gzip" not in self.headers.get("Accept-Encoding", ""):
                return super().send_head()
            with open(local, "rb") as file:
                body = file.read()
            kind = self.guess_type(local)
        packed = gzip.compress(body, 9)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(packed)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(packed)
        return None


def serve_compressed(bridge, site):
    bridge.server.shutdown()
    handler = functools.partial(FiguresHandler, site=lambda: site)
    bridge.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=bridge.server.serve_forever, daemon=True).start()
    bridge.url = f"http://127.0.0.1:{bridge.server.server_address[1]}/"


def first_frame(driver, url):
    driver.get("about:blank")
    driver.get(url)
    return wait_for(driver, "return window.figures.prologue", timeout=60)


SLOW_MOBILE = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
               "uploadThroughput": 0.75e6 / 8}
NO_THROTTLE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


def slow_network_and_offline(bridge, runs=5):
    """The first frame on a first visit over a slow mobile network (no cache, no worker), then
    from the worker's cache with the network cut off."""
    driver = bridge.browser()
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_MOBILE)
    times = [first_frame(driver, bridge.url) for _ in range(runs)]
    print(f"first frame (the complete prologue) on a first visit over a slow mobile network "
          f"(1.6 Mbit/s down, 150 ms latency, no cache, no worker): median "
          f"{statistics.median(times):.0f} ms of {runs} ({', '.join(f'{t:.0f}' for t in times)}) "
          f"(goal: at most 1500 ms)")
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", NO_THROTTLE)
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    first_frame(driver, bridge.url)
    driver.set_script_timeout(30)
    driver.execute_async_script(
        "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(1));")
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {**NO_THROTTLE, "offline": True})
    times = [first_frame(driver, bridge.url) for _ in range(runs)]
    print(f"first frame from the service worker's cache, network offline: median "
          f"{statistics.median(times):.0f} ms of {runs} ({', '.join(f'{t:.0f}' for t in times)}) "
          f"(goal: at most 500 ms)")
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", NO_THROTTLE)


def loaded_resources(driver):
    names = driver.execute_script(
        "return performance.getEntriesByType('resource').map(r => r.name.split('/').pop())")
    print(f"the page loads: index.html, {', '.join(sorted(set(names)))}")


def start_up(bridge, runs=5):
    driver = bridge.browser()
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    times = []
    for _ in range(runs):
        driver.get("about:blank")
        driver.get(bridge.url)
        times.append(wait_for(driver, "return window.figures.prologue"))
    shown = ", ".join(f"{t:.0f}" for t in times)
    print(f"navigation to the prologue on the canvas: median {statistics.median(times):.0f} ms "
          f"of {runs} ({shown}), cache off, no worker (goal: under 500 ms)")
    loaded_resources(driver)
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})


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


def thread_ticks(pid):
    """CPU ticks of each thread of a process, by thread name."""
    ticks = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return ticks
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as file:
                name = file.read().strip()
            with open(f"/proc/{pid}/task/{task}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            ticks[name] = ticks.get(name, 0) + int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return ticks


def busiest_renderer_cpu(seconds):
    """Percent of one core used by the busiest renderer process (the page's) over `seconds`, and
    the same per thread name."""
    pids = renderer_pids()
    before = {pid: (cpu_ticks(pid), thread_ticks(pid)) for pid in pids}
    time.sleep(seconds)
    per_tick = 100.0 / os.sysconf("SC_CLK_TCK") / seconds
    used = {pid: (cpu_ticks(pid) - before[pid][0]) * per_tick for pid in pids}
    pid = max(used, key=used.get)
    threads = thread_ticks(pid)
    by_thread = {name: (ticks - before[pid][1].get(name, 0)) * per_tick
                 for name, ticks in threads.items()}
    return used[pid], by_thread


def renderer_cpu(bridge, seconds, turns=4):
    """The game's renderer at the prompt against a bare page with the reader's timers, in turns
    in the same tab: the game comes back at its prompt after each visit of the bare page (the
    tab keeps it)."""
    driver = bridge.driver
    game_url = driver.current_url
    measured = {"game": [], "bare": []}
    threads = {"game": {}, "bare": {}}
    rates = {"game": [], "bare": []}
    for _ in range(turns):
        for page, url in (("game", game_url), ("bare", bridge.url + "bench-bare.html")):
            if driver.current_url != url:
                driver.get(url)
                time.sleep(2)
            timers = driver.execute_script("return window.figures.timers")
            share, by_thread = busiest_renderer_cpu(seconds / turns)
            measured[page].append(share)
            for name, value in by_thread.items():
                threads[page][name] = threads[page].get(name, 0) + value / turns
            rates[page].append((driver.execute_script("return window.figures.timers") - timers) /
                               (seconds / turns))
    game, bare = (sum(measured[page]) / turns for page in ("game", "bare"))
    game_rate, bare_rate = (sum(rates[page]) / turns for page in ("game", "bare"))
    ratios = sorted(g / b for g, b in zip(measured["game"], measured["bare"]) if b > 0)
    print(f"CPU of the renderer process at the prompt, {turns} turns of {seconds / turns:.0f} s: "
          f"{game:.2f}% of one core ({game_rate:.0f} timers a second); a bare page running the "
          f"reader's timers (one sleep a pass, {bare_rate:.0f} a second): {bare:.2f}%; ratio "
          f"{game / bare:.2f}x, per turn {', '.join(f'{r:.2f}' for r in ratios)} "
          f"(goal: at most 1.3x)")
    for page in ("game", "bare"):
        busiest = sorted(threads[page].items(), key=lambda item: -item[1])[:5]
        print(f"  {page} page by thread: " +
              ", ".join(f"{name} {value:.2f}%" for name, value in busiest))
    driver.get(game_url)


def hidden_frames(bridge, seconds=3):
    """While another tab is in front the page draws nothing, though the countdown runs on."""
    driver = bridge.driver
    before = driver.execute_script("return window.figures.frames")
    page = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(seconds)
    driver.close()
    driver.switch_to.window(page)
    hidden = driver.execute_script("return window.figures.hiddenFrames")
    time.sleep(1.2)
    after = driver.execute_script("return window.figures.frames")
    print(f"frames drawn while the tab was hidden for {seconds} s at the prompt: {hidden} "
          f"(goal: none); frames drawn from hiding to 1.2 s after showing again: {after - before}")


def cpu_profile(bridge, seconds=10, top=12):
    """A sampling profile of the page at the prompt: where its own time goes."""
    driver = bridge.driver
    driver.execute_cdp_cmd("Profiler.enable", {})
    driver.execute_cdp_cmd("Profiler.setSamplingInterval", {"interval": 200})
    driver.execute_cdp_cmd("Profiler.start", {})
    time.sleep(seconds)
    profile = driver.execute_cdp_cmd("Profiler.stop", {})["profile"]
    driver.execute_cdp_cmd("Profiler.disable", {})
    hits = {}
    total = 0
    for node in profile["nodes"]:
        frame = node["callFrame"]
        name = frame["functionName"] or "(anonymous)"
        where = frame["url"].split("/")[-1]
        key = f"{name} {where}".strip()
        hits[key] = hits.get(key, 0) + node.get("hitCount", 0)
        total += node.get("hitCount", 0)
    busy = total - hits.get("(idle)", 0)
    print(f"sampling profile at the prompt, {seconds} s, {total} samples, {busy} not idle "
          f"({100 * busy / max(total, 1):.1f}% of the main thread); self time of the busiest:")
    for key, count in sorted(hits.items(), key=lambda item: -item[1])[:top]:
        if key != "(idle)":
            print(f"  {100 * count / max(total, 1):5.2f}%  {key}")


# Counts the page's wake-ups: each run of a timer's callback (setTimeout, setInterval) or of an
# animation frame's. Put before the page's own scripts; a second copy does nothing.
WAKEUPS = b"""
(() => {
  if (window.benchWakeups !== undefined) return;
  window.benchWakeups = 0;
  const counted = (callback) => typeof callback !== 'function' ? callback
      : function (...args) { window.benchWakeups += 1; return callback.apply(this, args); };
  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name].bind(window);
    window[name] = (callback, ...rest) => original(counted(callback), ...rest);
  }
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => frame(counted(callback));
})();
"""

# The floors each engine is held against: a page that wakes 30 times a second (the game's 30
# reader passes a second, had each pass one wake-up) and does nothing else; and the same page
# that also draws, once a second, a band of 16 rows (the countdown's) into the picture the way
# the page draws the game's frames, by the page's own screen_fit.js in the page's own style.
# What the game adds over the second is its own work.
BARE_30_PAGE = b"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><script src="bench-wakeups.js"></script><script type="module" src="bench-bare-30.js"></script>
</body></html>"""
BARE_DRAWN_PAGE = b"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare, drawn</title>
<link rel="stylesheet" href="page.css"></head><body>
<canvas id="picture" width="640" height="480" hidden></canvas><canvas id="screen"></canvas>
<script src="bench-wakeups.js"></script><script type="module" src="bench-bare-30.js"></script>
</body></html>"""
BARE_30_SCRIPT = b"""
const drawPicture = document.getElementById("picture")
    ? (await import("./screen_fit.js")).drawPicture : null;
const band = new Uint8ClampedArray(640 * 16 * 4);
let next = performance.now();
let passes = 0;
function wake() {
  if (drawPicture && passes % 30 === 0) {
    for (let p = 0; p < band.length; p += 4) {
      band[p] = band[p + 1] = band[p + 2] = ((p >> 2) + passes) % 7 === 0 ? 170 : 0;
      band[p + 3] = 255;
    }
    drawPicture(band, 640, 16, 16);
  }
  passes += 1;
  next += 1000 / 30;
  setTimeout(wake, Math.max(0, next - performance.now()));
}
wake();
"""

# The game at its prompt: the timer for screen readers says the time left.
AT_PROMPT = "return document.getElementById('time-left').textContent.endsWith(' left')"
PROLOGUE_SHOWN = """
const pixels = document.getElementById('picture').getContext('2d').getImageData(0, 24 * 16, 640, 16).data;
for (let p = 0; p < pixels.length; p += 4) if (pixels[p] === 255) return true;
return false;
"""


class EnginesHandler(QuietHandler):
    """The site as the tests serve it, and the bare page with the wake-up counter."""
    EXTRA = {"/bench-bare-30.html": (BARE_30_PAGE, "text/html"),
             "/bench-bare-30.js": (BARE_30_SCRIPT, "text/javascript"),
             "/bench-bare-drawn.html": (BARE_DRAWN_PAGE, "text/html"),
             "/bench-wakeups.js": (WAKEUPS, "text/javascript")}

    def send_head(self):
        extra = self.EXTRA.get(self.path.split("?")[0])
        if extra is None:
            return super().send_head()
        body, kind = extra
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


def process_ticks(pids):
    total = 0
    for pid in pids:
        total += cpu_ticks(pid)
    return total


def poll(page, script, timeout=60):
    give_up = time.monotonic() + timeout
    while not page.run(script):
        if time.monotonic() > give_up:
            raise RuntimeError(f"timed out waiting for: {script[:60]}")
        time.sleep(0.05)


def browser_cpu(site, engine, seconds, turns=4):
    """The whole browser (every process of it) at the game's prompt and on the bare page, in
    turns in one tab: the game comes back at its prompt after each visit of the bare page (the
    tab keeps it). Percent of one core and wake-ups a second, per page."""
    bridge = Bridge(site, engine)
    bridge.server.shutdown()
    handler = functools.partial(EnginesHandler, site=lambda: site, state=bridge.state)
    bridge.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=bridge.server.serve_forever, daemon=True).start()
    bridge.url = f"http://127.0.0.1:{bridge.server.server_address[1]}/"
    try:
        bridge.browser()
        page = bridge.page
        page.add_preload(WAKEUPS.decode())
        page.goto(bridge.url)
        poll(page, PROLOGUE_SHOWN)
        bridge.handle("key", "space")
        poll(page, AT_PROMPT)
        display = getattr(page, "display_pids", lambda: [])()
        per_tick = 100.0 / os.sysconf("SC_CLK_TCK")
        pages = (("game", bridge.url), ("bare", bridge.url + "bench-bare-30.html"),
                 ("drawn", bridge.url + "bench-bare-drawn.html"))
        figures = {which: [] for which, _ in pages}
        figures["display"] = {which: [] for which, _ in pages}
        wakeups = {which: [] for which, _ in pages}
        for _ in range(turns):
            for which, url in pages:
                page.goto(url)
                if which == "game":
                    poll(page, AT_PROMPT)
                time.sleep(3)  # the load settles
                pids = set(page.browser_pids())
                before = {pid: cpu_ticks(pid) for pid in pids}
                shown_before = process_ticks(display)
                woken = page.run("return window.benchWakeups")
                start = time.monotonic()
                time.sleep(seconds / turns)
                woken = page.run("return window.benchWakeups") - woken
                elapsed = time.monotonic() - start
                pids |= set(page.browser_pids())
                used = sum(cpu_ticks(pid) - before.get(pid, 0) for pid in pids)
                figures[which].append(used * per_tick / elapsed)
                figures["display"][which].append(
                    (process_ticks(display) - shown_before) * per_tick / elapsed)
                wakeups[which].append(woken / elapsed)
        result = {which: (statistics.mean(figures[which]), statistics.mean(wakeups[which]))
                  for which, _ in pages}
        result["ratios"] = sorted(g / b for g, b in zip(figures["game"], figures["bare"]) if b)
        result["drawn ratios"] = sorted(
            g / d for g, d in zip(figures["game"], figures["drawn"]) if d)
        if display:
            result["display"] = {which: statistics.mean(figures["display"][which])
                                 for which, _ in pages}
        result["version"] = browser_version(bridge)
        return result
    finally:
        bridge.close()


def browser_version(bridge):
    return bridge.page.run("return navigator.userAgent")


def engines_cpu(site):
    seconds = int(os.environ.get("CPU_SECONDS", "40"))
    engines = os.environ.get("ENGINES", "chromium,firefox,webkit").split(",")
    turns = 4
    print(f"whole browser's CPU at the prompt (every process of the browser; % of one core), "
          f"{turns} turns of {seconds / turns:.0f} s per page, against a bare page that wakes "
          f"30 times a second (goal: at most 1.3x), and against that page drawing one band of "
          f"the picture a second as the game's page does:")
    for engine in engines:
        try:
            figures = browser_cpu(site, engine, seconds, turns)
        except Exception as error:  # one engine missing does not hide the others
            print(f"  {engine:9} not measured: {' '.join(str(error).split())[:200]}")
            continue
        game, game_wakeups = figures["game"]
        bare, bare_wakeups = figures["bare"]
        drawn, drawn_wakeups = figures["drawn"]
        print(f"  {engine:9} game {game:5.2f}% ({game_wakeups:5.1f} wake-ups a second), bare "
              f"{bare:5.2f}% ({bare_wakeups:4.1f} a second): ratio {game / bare:5.2f}x, per "
              f"turn {', '.join(f'{r:.2f}' for r in figures['ratios'])}")
        print(f"            against the bare page that also draws one band a second "
              f"{drawn:5.2f}% ({drawn_wakeups:4.1f} a second): ratio {game / drawn:5.2f}x, per "
              f"turn {', '.join(f'{r:.2f}' for r in figures['drawn ratios'])}")
        if "display" in figures:
            print(f"            its X server (Xvfb) besides: game "
                  f"{figures['display']['game']:.2f}%, bare {figures['display']['bare']:.2f}%, "
                  f"drawn {figures['display']['drawn']:.2f}%")
        print(f"            {figures['version']}")


def screenshot(bridge, path):
    driver = bridge.driver
    bridge.handle("type", "examine lan")
    time.sleep(1.5)  # the reader takes one key event a pass
    driver.save_screenshot(path)
    print(f"screenshot: {path}")


def phone_screenshot(bridge, path):
    """An upright phone, 390x844 CSS pixels at 3 device pixels each, a command half typed."""
    driver = bridge.driver
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    time.sleep(0.5)
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    with open(path, "wb") as file:
        file.write(base64.b64decode(shot["data"]))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    print(f"phone screenshot: {path}")


def main():
    arguments = sys.argv[1:]
    engines_only = "--engines-only" in arguments
    if engines_only:
        arguments.remove("--engines-only")
    shots = {}
    for option in ("--screenshot", "--phone-screenshot"):
        if option in arguments:
            at = arguments.index(option)
            shots[option] = arguments[at + 1]
            del arguments[at:at + 2]
    site = arguments[0] if arguments else "build-web/site"
    if engines_only:
        engines_cpu(site)
        return
    transfer_size(site)
    bridge = Bridge(site)
    serve_compressed(bridge, site)
    try:
        bridge.browser().execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": MEASURE})
        slow_network_and_offline(bridge)
        start_up(bridge)
        echo_latency(bridge)
        hidden_frames(bridge)
        cpu_profile(bridge)
        renderer_cpu(bridge, int(os.environ.get("CPU_SECONDS", "40")))
        if "--screenshot" in shots:
            screenshot(bridge, shots["--screenshot"])
        if "--phone-screenshot" in shots:
            phone_screenshot(bridge, shots["--phone-screenshot"])
    finally:
        bridge.close()
    engines_cpu(site)


if __name__ == "__main__":
    main()
