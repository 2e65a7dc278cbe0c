#!/usr/bin/python3
"""Plays the web game in a browser for the browser tests: headless Chromium (the default),
Firefox ESR or WebKitGTK (browser_engines.py).

  browser_bridge.py [--engine chromium|firefox|webkit] SITE_DIR

Serves the site (SITE_DIR) on a free local port, drives the browser and answers one line per
command read from standard input:

  start                     open the page with its time of day at 10:00 this morning  -> ok
  start_early KEY...        the same, with these keys typed before the game starts    -> ok
  open_held                 opens the page with the game held before its start       -> ok
  begin                     starts the held game                                      -> ok
  type TEXT                 each character one key press and release                  -> ok
  tap_type TEXT             taps the picture and types TEXT as an on-screen keyboard
                            does: text put into the focused field, no key events      -> ok
  keyboard_edit TYPE TEXT   an on-screen keyboard's edit: the Command field's text
                            becomes TEXT, with an input event of inputType TYPE and no
                            key events                                                 -> ok
  key NAME                  one key by its X keysym name (Return, space, BackSpace, a),
                            modifiers held before it: ctrl+BackSpace                   -> ok
  prevented NAME            the same, and whether the page kept its keydown from the
                            browser (preventDefault)                                   -> 1 | 0
  screen                    the canvas, one bit per pixel (1: white), base64          -> DATA
  field                     the Command field's text                                  -> field TEXT
  log                       the newest screen's words for screen readers (the log's
                            newest entry, or the first screen's), lines joined by |   -> log TEXT
  advance HOURS             moves the page's time of day on                           -> ok
  wait_end MS               waits for the "Play again" button                          -> end STATUS | timeout
  play_again                presses the "Play again" button                           -> ok
  title                     the page's title                                          -> TEXT
  favicon                   the page's icon as decoded pixels                         -> SIZE HEX(RGBA)
  quit

and, in Chromium, the accessibility tests' commands (accessibility_bridge.py). Failures answer
"error MESSAGE". With DEEPVAULTS_BROWSER_FOR_SCREEN_READER set, Chromium opens a window on
$DISPLAY with its accessibility on, for a screen reader to read (tests/screen_reader).
Used by tests/web/browser_bridge.cpp and bench/web_figures.py.
"""
import base64
import collections
import functools
import hashlib
import http.server
import importlib.machinery
import importlib.util
import io
import os
import shutil
import sys
import tempfile
import threading
import time

import accessibility_bridge
import browser_engines
import phone_bridge

# The page's clock, faked before the page's own scripts run: Date reads the real time moved by
# an offset that starts at 10:00 this morning and grows with `deepvaultsAdvanceHours`. The
# pacing clock (performance.now) is left alone.
FAKE_CLOCK = """
(() => {
  const RealDate = Date;
  const realNow = () => RealDate.now();
  const now = new RealDate();
  let offset = new RealDate(now.getFullYear(), now.getMonth(), now.getDate(), 10).getTime()
               - now.getTime();
  class FakeDate extends RealDate {
    constructor(...args) { if (args.length === 0) super(realNow() + offset); else super(...args); }
    static now() { return realNow() + offset; }
  }
  window.Date = FakeDate;
  window.deepvaultsAdvanceHours = (hours) => { offset += hours * 3600000; };
})();
"""

HOLD_START = "window.deepvaultsHoldStart = true;"

READ_CANVAS = """
const canvas = document.getElementById('picture');
const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
const bits = new Uint8Array(640 * 480 / 8);
for (let i = 0, p = 0; i < 640 * 480; ++i, p += 4) {
  if (pixels[p] === 255 && pixels[p + 1] === 255 && pixels[p + 2] === 255) bits[i >> 3] |= 128 >> (i & 7);
}
let text = '';
for (let i = 0; i < bits.length; i += 4096) text += String.fromCharCode(...bits.subarray(i, i + 4096));
return btoa(text);
"""

READ_FAVICON = """
const done = arguments[arguments.length - 1];
const image = new Image();
image.onload = () => {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, image.width, image.height).data;
  let hex = '';
  for (const value of pixels) hex += value.toString(16).padStart(2, '0');
  done(image.width + ' ' + hex);
};
image.onerror = () => done('error the icon does not load: ' + document.getElementById('icon').href.slice(0, 40));
image.src = document.getElementById('icon').href;
"""

RECORD_PREVENTED = """
if (!window.deepvaultsKeydowns) {
  window.deepvaultsKeydowns = [];
  addEventListener('keydown', (event) => window.deepvaultsKeydowns.push(event.defaultPrevented));
}
window.deepvaultsKeydowns.length = 0;
"""

# X keysym names -> DOM key, DOM code, Windows virtual key code, text typed.
NAMED_KEYS = {
    "Return": ("Enter", "Enter", 13, "\r"),
    "KP_Enter": ("Enter", "NumpadEnter", 13, "\r"),
    "space": (" ", "Space", 32, " "),
    "BackSpace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Escape": ("Escape", "Escape", 27, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Home": ("Home", "Home", 36, ""),
    "End": ("End", "End", 35, ""),
    "Prior": ("PageUp", "PageUp", 33, ""),
    "Next": ("PageDown", "PageDown", 34, ""),
    "Pause": ("Pause", "Pause", 19, ""),
    "Shift_L": ("Shift", "ShiftLeft", 16, ""),
    **{f"F{n}": (f"F{n}", f"F{n}", 111 + n, "") for n in range(1, 13)},
}

PUNCTUATION_CODES = {
    "-": "Minus", "=": "Equal", "[": "BracketLeft", "]": "BracketRight", "\\": "Backslash",
    ";": "Semicolon", "'": "Quote", ",": "Comma", ".": "Period", "/": "Slash", "`": "Backquote",
}


def key_of_character(character):
    if character.isalpha():
        return (character, "Key" + character.upper(), ord(character.upper()), character)
    if character.isdigit():
        return (character, "Digit" + character, ord(character), character)
    if character == " ":
        return NAMED_KEYS["space"]
    return (character, PUNCTUATION_CODES.get(character, ""), 0, character)



def load_site_server():
    """scripts/serve-web, the server the README gives to people who host the site: the tests
    serve the page with its handler, so the page must play under its very policy."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "serve-web")
    loader = importlib.machinery.SourceFileLoader("serve_web", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


SITE_SERVER = load_site_server()

READ_FIELD = "return document.getElementById('touch-keys').value;"

# The newest screen's words for screen readers: the log's newest entry, or the first screen's
# paragraphs while the log is empty.
READ_LOG = """
const entry = document.getElementById('screen-log').lastElementChild;
if (entry) return entry.textContent.split('\\n').join('|');
return [...document.getElementById('first-screen').children].map((p) => p.textContent).join('|');
"""

# An on-screen keyboard's edit: the field's text changes, with an input event and no keys.
KEYBOARD_EDIT = """
const field = document.getElementById('touch-keys');
field.focus();
field.value = arguments[1];
field.dispatchEvent(new InputEvent('input', {inputType: arguments[0], bubbles: true}));
"""

WORKER_READY = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(() => {
  const check = () => navigator.serviceWorker.controller ? done('ok') : setTimeout(check, 20);
  check();
});
"""


class ServerState:
    """What the test server does and has done: whether it is down, the paths asked while it
    was, how often each path was sent whole, and scripts to put at the top of index.html (for
    a browser that cannot run one before the page's own)."""

    def __init__(self):
        self.down = False
        self.asked_while_down = []
        self.served = collections.Counter()
        self.preloads = []
        self.lock = threading.Lock()


class QuietHandler(SITE_SERVER.SiteHandler):
    def __init__(self, *args, site, state=None, **kwargs):
        self.state = state
        self.policy = SITE_SERVER.CONTENT_SECURITY_POLICY
        super().__init__(*args, directory=site(), **kwargs)

    def handle(self):
        if self.state is not None and self.state.down:
            # As a server that is gone: the request is read and noted, and never answered.
            words = self.rfile.readline(65537).decode("latin-1").split()
            with self.state.lock:
                self.state.asked_while_down.append(words[1] if len(words) > 1 else "?")
            self.close_connection = True
            return
        super().handle()

    def send_head(self):
        path = self.path.split("?")[0]
        if self.state is None or not self.state.preloads or path not in ("/", "/index.html"):
            return super().send_head()
        # The scripts go first in the page, allowed by their hash in the policy.
        script = "\n".join(self.state.preloads)
        digest = base64.b64encode(hashlib.sha256(script.encode()).digest()).decode()
        self.policy = SITE_SERVER.CONTENT_SECURITY_POLICY.replace(
            "'wasm-unsafe-eval'", f"'wasm-unsafe-eval' 'sha256-{digest}'")
        with open(os.path.join(self.directory, "index.html"), "rb") as file:
            page = file.read().replace(b"<head>", b"<head>\n<script>" + script.encode() +
                                       b"</script>", 1)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        return io.BytesIO(page)

    def log_request(self, code="-", size="-"):
        if self.state is not None and code == 200:
            with self.state.lock:
                self.state.served[self.path.split("?")[0]] += 1

    def end_headers(self):
        # Every use of a file the browser has in its own cache is checked with the server
        # first: with the server down, only the service worker's copy plays.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def make_page(engine, state, profile):
    if engine == "chromium":
        return browser_engines.ChromiumPage(profile)
    if engine == "firefox":
        return browser_engines.FirefoxPage()
    if engine == "webkit":
        return browser_engines.WebKitPage(state)
    raise ValueError(f"unknown engine {engine} (chromium, firefox, webkit)")


class Bridge:
    def __init__(self, site, engine="chromium"):
        self.site = site  # the directory served; a test may swap in another build
        self.engine = engine
        self.state = ServerState()
        handler = functools.partial(QuietHandler, site=lambda: self.site, state=self.state)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.page = None
        self.driver = None  # Chromium's Selenium driver, for the commands only Chromium has
        self.last_key = 0.0
        # The browser's profile, kept over a restart of the browser (phone_bridge.py's restart).
        self.profile = tempfile.mkdtemp(prefix="deepvaults-browser-")

    def browser(self):
        if self.page is None:
            self.page = make_page(self.engine, self.state, self.profile)
            self.driver = getattr(self.page, "driver", None)
        return self.driver if self.driver is not None else self.page

    def open_held(self):
        """Opens the page with the game held before its start; whether it got ready."""
        self.open(hold_start=True)
        give_up = time.monotonic() + 15
        while not page_ready_to_start(self.page):
            if time.monotonic() > give_up:
                return False
            time.sleep(0.01)
        return True

    def open(self, hold_start):
        self.browser()
        self.page.add_preload(FAKE_CLOCK + (HOLD_START if hold_start else ""))
        self.page.goto(self.url)

    # Keys are pressed at least this far apart, as a quick typist presses them (and as the
    # window's tests type): a game that takes one key a moment after it comes must see two
    # keys come one after the other, not at once.
    KEY_GAP = 0.02

    def press(self, dom_key, modifiers=()):
        wait = self.last_key + self.KEY_GAP - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self.page.press(dom_key, modifiers)
        self.last_key = time.monotonic()

    def named(self, name):
        if name in NAMED_KEYS:
            return NAMED_KEYS[name]
        if len(name) == 1:
            return key_of_character(name)
        raise ValueError(f"unknown key {name}")

    def key_with_modifiers(self, name):
        *modifiers, key = name.split("+") if len(name) > 1 else [name]
        for modifier in modifiers:
            if modifier not in browser_engines.MODIFIERS:
                raise ValueError(f"unknown modifier {modifier}")
        return self.named(key), modifiers

    def reload(self):
        """Reloads and returns once the new document has loaded."""
        before = self.page.run("return performance.timeOrigin")
        self.page.refresh()
        give_up = time.monotonic() + 30
        while time.monotonic() < give_up:
            try:
                if self.page.run("return document.readyState === 'complete' && "
                                 f"performance.timeOrigin !== {before}"):
                    return
            except Exception:  # between the documents
                pass
            time.sleep(0.02)
        raise RuntimeError("the page did not load again")

    def handle(self, command, argument):
        page = self.page
        if command == "start":
            self.open(hold_start=False)
        elif command == "start_early":
            if not self.open_held():
                return "error the page never got ready to start"
            for name in argument.split():
                self.press(*self.key_with_modifiers(name))
            self.page.run("window.deepvaultsStart()")
        elif command == "open_held":
            if not self.open_held():
                return "error the page never got ready to start"
        elif command == "begin":
            self.page.run("window.deepvaultsStart()")
        elif command == "type":
            for character in argument:
                self.press(key_of_character(character))
        elif command == "tap_type":
            page.click("screen")
            page.insert_text(argument)
        elif command == "keyboard_edit":
            input_type, _, text = argument.partition(" ")
            page.run(KEYBOARD_EDIT, input_type, text)
        elif command == "key":
            self.press(*self.key_with_modifiers(argument))
        elif command == "prevented":
            page.run(RECORD_PREVENTED)
            self.press(*self.key_with_modifiers(argument))
            seen = page.run("return window.deepvaultsKeydowns")
            return "1" if seen and all(seen) else "0"
        elif command == "screen":
            return page.run(READ_CANVAS)
        elif command == "field":
            return "field " + page.run(READ_FIELD)
        elif command == "log":
            return "log " + page.run(READ_LOG)
        elif command == "advance":
            page.run(f"window.deepvaultsAdvanceHours({int(argument)})")
        elif command == "wait_end":
            give_up = time.monotonic() + int(argument) / 1000
            while True:
                # A game in the page ends normally or not at all: its "exit status" is 0.
                status = page.run(
                    "const b = document.getElementById('play-again');"
                    "return b.hidden ? null : '0';")
                if status is not None:
                    return f"end {status}"
                if time.monotonic() > give_up:
                    return "timeout"
                time.sleep(0.02)
        elif command == "play_again":
            page.click("play-again")
        elif command == "title":
            return page.run("return document.title")
        elif command == "favicon":
            return page.run_async(READ_FAVICON)
        elif command == "page_load":
            return str(page.run("return performance.timeOrigin"))
        elif command == "reload":
            self.reload()
        elif command == "worker_ready":
            return page.run_async(WORKER_READY, timeout=30)
        elif command in ("server_down", "server_up"):
            self.state.down = command == "server_down"
        elif command == "asked_while_down":
            with self.state.lock:
                return "asked " + "|".join(self.state.asked_while_down)
        elif command == "served":
            with self.state.lock:
                return str(self.state.served["/" + argument.lstrip("/")])
        elif command == "serve":
            self.site = argument  # another build of the site, from the next request on
        elif command == "eval":
            return "value " + str(page.run("return " + argument))
        elif self.driver is None:
            return f"error {command}: not in {self.engine}"
        elif command in accessibility_bridge.COMMANDS:
            return accessibility_bridge.COMMANDS[command](self.driver, argument)
        else:
            return phone_bridge.handle(self, command, argument)
        return "ok"

    def close(self):
        try:
            if self.page is not None:
                self.page.close()
        finally:
            self.server.shutdown()
            shutil.rmtree(self.profile, ignore_errors=True)


def page_ready_to_start(page):
    try:
        return page.run("return !!window.deepvaultsStart")
    except RuntimeError:  # the document is still being replaced
        return False


def main():
    arguments = sys.argv[1:]
    engine = "chromium"
    if len(arguments) > 1 and arguments[0] == "--engine":
        engine = arguments[1]
        del arguments[:2]
    bridge = Bridge(arguments[0], engine)
    try:
        for line in sys.stdin:
            command, _, argument = line.rstrip("\n").partition(" ")
            if command == "quit":
                break
            try:
                answer = bridge.handle(command, argument)
            except Exception as error:  # the test shows it and fails
                answer = "error " + " ".join(str(error).split())[:500]
            print(answer, flush=True)
    finally:
        bridge.close()


if __name__ == "__main__":
    os.environ.setdefault("SE_MANAGER_PATH", "")
    main()
