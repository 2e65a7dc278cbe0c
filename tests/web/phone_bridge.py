"""The browser bridge's commands for the page on a phone, after a reload, offline, in a second tab
and in a browser started again (called by browser_bridge.py for the commands it does not know
itself). Each answers one line:

  device W H SCALE MOBILE   emulates a screen of W x H CSS pixels at SCALE device pixels each
                            (MOBILE 1: a phone's viewport), without reloading          -> ok
  record                    from the next load on: the console, policy violations and
                            frames are recorded, the faked clock runs on over reloads   -> ok
  fit                       where the picture is: its rectangle, the visual viewport's,
                            the document's scroll and client width, the canvas's
                            backing store and the device pixel ratio                   -> numbers
  rows_intact               whether every pixel row of the picture shows in the canvas:
                            each picture row's pattern found in the backing store      -> 1 | 0
  reload_after HOURS        reloads as if the tab came back HOURS later (needs record)  -> ok
  kept                      the game the site keeps (localStorage), lines joined by |  -> TEXT
  keep_for_reload TEXT      replaces it as the page goes (| for line breaks)           -> ok
  console                   what the page wrote to its console, lines joined by |      -> TEXT
  violations                Content-Security-Policy violations reported on this page   -> N
  network online|offline    cuts the page's network off, or gives it back              -> ok
  serve DIR                 serves another build of the site from now on               -> ok
  caches                    the names of the page's caches, joined by |                -> TEXT
  installability            Chromium's installability errors, joined by |              -> TEXT
  hide / show               puts another tab in front of the page / the page again    -> ok
  hidden_eval EXPRESSION    while hidden: the value of the page's window.EXPRESSION    -> value V
  frames                    frames the page has drawn since it loaded, how many of them
                            while it was hidden, and how often it was hidden           -> N N N
  hidden                    whether the page counts itself hidden                      -> 1 | 0
  eval EXPRESSION           the expression's value in the page                         -> value V
  tab_open                  opens the site in a new tab, in front, its clock the same  -> ok
  tab N                     brings the Nth tab (from 0, in the order opened) to front  -> ok
  click ID                  clicks the page's element with this id                     -> ok
  shown ID                  whether that element is shown (not hidden)                 -> 1 | 0
  restart                   closes the browser and starts it again with the same
                            profile, at the site; its clock runs on                    -> ok
"""
import json
import time

# Before the page's own scripts, on every load: the console and policy violations are
# recorded, frames are counted, and a time moved on with advance_kept is moved on again.
RECORDER = """
(() => {
  const lines = [];
  window.deepvaultsConsole = lines;
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...args) => { lines.push(args.join(' ')); original(...args); };
  }
  window.deepvaultsViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.deepvaultsViolations.push(event.violatedDirective + ' ' + event.blockedURI);
  });
  window.deepvaultsFrames = 0;
  window.deepvaultsHiddenFrames = 0;
  window.deepvaultsTimesHidden = 0;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) window.deepvaultsTimesHidden += 1;
  });
  window.deepvaultsOnFrame = () => {
    window.deepvaultsFrames += 1;
    if (document.hidden) window.deepvaultsHiddenFrames += 1;
  };
  // The faked clock starts again at 10:00 on every load; a reload carries it on instead.
  const realNow = () => performance.timeOrigin + performance.now();
  const kept = JSON.parse(sessionStorage.getItem('deepvaults-test.clock') || 'null');
  const skipped = Number(sessionStorage.getItem('deepvaults-test.skip') || 0);
  sessionStorage.removeItem('deepvaults-test.skip');
  if (kept && window.deepvaultsAdvanceHours) {
    const behind = kept.fake + (realNow() - kept.real) + skipped * 3600000 - Date.now();
    window.deepvaultsAdvanceHours(behind / 3600000);
  }
  addEventListener('pagehide', () => sessionStorage.setItem('deepvaults-test.clock',
      JSON.stringify({fake: Date.now(), real: realNow()})));
})();
"""

FIT = """
const rect = document.getElementById('screen').getBoundingClientRect();
const view = window.visualViewport;
const canvas = document.getElementById('screen');
return [rect.left, rect.top, rect.width, rect.height,
        view.offsetLeft, view.offsetTop, view.width, view.height,
        document.documentElement.scrollWidth, document.documentElement.clientWidth,
        canvas.width, canvas.height, devicePixelRatio].join(' ');
"""

# Every row of the 640x480 picture that has any white must appear as the same pattern in
# some row of the scaled canvas (nearest-neighbour keeps each pixel whole; a lost row is gone).
ROWS_INTACT = """
const picture = document.getElementById('picture').getContext('2d').getImageData(0, 0, 640, 480).data;
const canvas = document.getElementById('screen');
const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const rowText = (data, width, y, columns) => {
  let text = '';
  for (const x of columns) text += data[(y * width + x) * 4] > 127 ? '1' : '0';
  return text;
};
const pictureRows = new Set();
const all = [...Array(640).keys()];
for (let y = 0; y < 480; ++y) pictureRows.add(rowText(picture, 640, y, all));
const sample = all.map((x) => Math.floor((x + 0.5) * canvas.width / 640));
const shownRows = new Set();
for (let y = 0; y < canvas.height; ++y) shownRows.add(rowText(shown, canvas.width, y, sample));
for (const row of pictureRows) if (!shownRows.has(row)) return '0';
return '1';
"""

CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then((names) => done(names.join('|')));
"""


def clock_of(driver):
    """The page's faked time of day, and the real time it was read at (ms)."""
    return driver.execute_script("return Date.now()"), time.time() * 1000


def carry_clock(driver, clock):
    """Moves the page's faked clock on to where a clock read as `clock` is now."""
    fake, real = clock
    behind = fake + (time.time() * 1000 - real) - driver.execute_script("return Date.now()")
    driver.execute_script(f"window.deepvaultsAdvanceHours({behind / 3600000})")


def wait_for(driver, script, what, seconds=15):
    give_up = time.monotonic() + seconds
    while not driver.execute_script("return " + script):
        if time.monotonic() > give_up:
            raise RuntimeError(what)
        time.sleep(0.01)


def handle(bridge, command, argument):
    driver = bridge.driver
    if command == "device":
        width, height, scale, mobile = argument.split()
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": int(width), "height": int(height), "deviceScaleFactor": float(scale),
            "mobile": mobile == "1"})
        time.sleep(0.3)  # the page's resize handlers run
    elif command == "fit":
        return driver.execute_script(FIT)
    elif command == "rows_intact":
        return driver.execute_script(ROWS_INTACT)
    elif command == "record":
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        driver.execute_script(RECORDER)  # this page too, so that its clock carries on
    elif command == "reload_after":
        driver.execute_script(f"sessionStorage.setItem('deepvaults-test.skip', {float(argument)})")
        bridge.reload()
    elif command == "kept":
        text = driver.execute_script(
            "return localStorage.getItem('deepvaults.kept-game') || ''")
        return "kept " + text.replace("\n", "|")
    elif command == "keep_for_reload":
        # Written as the page goes, after the page itself has written what it keeps (at
        # pagehide, and at visibilitychange, which comes after it).
        driver.execute_script(
            "const keep = () => localStorage.setItem('deepvaults.kept-game', arguments[0]);"
            "addEventListener('pagehide', keep);"
            "document.addEventListener('visibilitychange', keep);",
            argument.replace("|", "\n"))
    elif command == "console":
        return "console " + "|".join(driver.execute_script("return window.deepvaultsConsole"))
    elif command == "violations":
        return str(len(driver.execute_script("return window.deepvaultsViolations")))
    elif command == "network":
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": argument == "offline", "latency": 0, "downloadThroughput": -1,
            "uploadThroughput": -1})
    elif command == "serve":
        bridge.site = argument
    elif command == "caches":
        return "caches " + driver.execute_async_script(CACHES)
    elif command == "installability":
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        return "installability errors: " + "|".join(json.dumps(e) for e in errors.get("installabilityErrors", []))
    elif command == "hide":
        # A blank tab the page opens itself: in front of the page, and of its origin, so that
        # hidden_eval can read the hidden page through its opener.
        bridge.page_handle = driver.current_window_handle
        before = set(driver.window_handles)
        driver.execute_script("window.open('about:blank', '_blank')")
        give_up = time.monotonic() + 15
        while not set(driver.window_handles) - before:
            if time.monotonic() > give_up:
                raise RuntimeError("the page opened no tab")
            time.sleep(0.01)
        (cover,) = set(driver.window_handles) - before
        driver.switch_to.window(cover)
    elif command == "hidden_eval":
        return "value " + str(driver.execute_script("return window.opener." + argument))
    elif command == "show":
        driver.close()
        driver.switch_to.window(bridge.page_handle)
    elif command == "frames":
        return driver.execute_script(
            "return [window.deepvaultsFrames, window.deepvaultsHiddenFrames,"
            " window.deepvaultsTimesHidden].join(' ')")
    elif command == "eval":
        return "value " + str(driver.execute_script("return " + argument))
    elif command == "hidden":
        return "1" if driver.execute_script("return document.hidden") else "0"
    elif command == "tab_open":
        clock = clock_of(driver)
        driver.switch_to.new_window("tab")
        bridge.open(hold_start=False)
        wait_for(driver, "document.readyState === 'complete'", "the second tab did not load")
        carry_clock(driver, clock)
    elif command == "tab":
        driver.switch_to.window(driver.window_handles[int(argument)])
    elif command == "click":
        driver.find_element("id", argument).click()
    elif command == "shown":
        return "1" if driver.execute_script(
            "const e = document.getElementById(arguments[0]); return !!e && !e.hidden;",
            argument) else "0"
    elif command == "restart":
        clock = clock_of(driver)
        bridge.page.close()
        bridge.page = None
        bridge.driver = None
        bridge.open(hold_start=True)
        wait_for(bridge.driver, "!!window.deepvaultsStart", "the game did not load again")
        carry_clock(bridge.driver, clock)
        bridge.driver.execute_script("window.deepvaultsStart()")
    else:
        return f"error unknown command {command}"
    return "ok"
