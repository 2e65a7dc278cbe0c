#!/usr/bin/python3
"""Plays the web game in headless Chromium for the browser tests.

Serves the site (the directory given as the argument) on a free local port, drives Chromium
through Selenium and answers one line per command read from standard input:

  start                     open the page with its time of day at 10:00 this morning  -> ok
  start_early KEY...        the same, with these keys typed before the game starts    -> ok
  type TEXT                 each character one key press and release                  -> ok
  tap_type TEXT             taps the picture and types TEXT as an on-screen keyboard
                            does: text put into the focused field, no key events      -> ok
  key NAME                  one key by its X keysym name (Return, space, BackSpace, a) -> ok
  prevented NAME            the same, and whether the page kept its keydown from the
                            browser (preventDefault)                                   -> 1 | 0
  screen                    the canvas, one bit per pixel (1: white), base64          -> DATA
  advance HOURS             moves the page's time of day on                           -> ok
  wait_end MS               waits for the "Play again" button                          -> end STATUS | timeout
  play_again                presses the "Play again" button                           -> ok
  title                     the page's title                                          -> TEXT
  favicon                   the page's icon as decoded pixels                         -> SIZE HEX(RGBA)
  (more in phone_bridge.py: phone sizes, reloads, the kept game, offline, the page's policy,
  a second tab, the browser started again)
  quit

and the accessibility tests' commands (accessibility_bridge.py). Failures answer "error MESSAGE".
Used by tests/web/web_play_driver.cpp and bench/web_figures.py.
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

import phone_bridge
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import accessibility_bridge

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


# The policy the README gives to people who host the site: the page must play under it.
CONTENT_SECURITY_POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
                           "img-src 'self' data:")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def __init__(self, *args, site, **kwargs):
        super().__init__(*args, directory=site(), **kwargs)

    def end_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        super().end_headers()

    def log_message(self, *args):
        pass


class Bridge:
    def __init__(self, site):
        self.site = site  # the directory served; a test may swap in another build
        handler = functools.partial(QuietHandler, site=lambda: self.site)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.driver = None
        # The browser's profile, kept over a restart of the browser (phone_bridge.py's restart).
        self.profile = tempfile.mkdtemp(prefix="deepvaults-browser-")

    def browser(self):
        if self.driver is None:
            options = webdriver.ChromeOptions()
            options.binary_location = "/usr/bin/chromium"
            for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                             "--disable-dev-shm-usage", "--window-size=1024,768",
                             "--no-first-run", "--disable-extensions",
                             f"--user-data-dir={self.profile}"):
                options.add_argument(argument)
            self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                           options=options)
        return self.driver

    def open(self, hold_start):
        driver = self.browser()
        source = FAKE_CLOCK + (HOLD_START if hold_start else "")
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        driver.get(self.url)

    def press(self, dom_key, modifiers=0):
        key, code, virtual_key, text = dom_key
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": virtual_key, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
            "modifiers": modifiers})

    def named(self, name):
        if name in NAMED_KEYS:
            return NAMED_KEYS[name]
        if len(name) == 1:
            return key_of_character(name)
        raise ValueError(f"unknown key {name}")

    def handle(self, command, argument):
        driver = self.driver
        if command == "start":
            self.open(hold_start=False)
        elif command == "start_early":
            self.open(hold_start=True)
            give_up = time.monotonic() + 15
            while not self.driver.execute_script("return !!window.deepvaultsStart"):
                if time.monotonic() > give_up:
                    return "error the page never got ready to start"
                time.sleep(0.01)
            for name in argument.split():
                self.press(self.named(name))
            self.driver.execute_script("window.deepvaultsStart()")
        elif command == "type":
            for character in argument:
                self.press(key_of_character(character))
        elif command == "tap_type":
            driver.find_element("id", "screen").click()
            driver.execute_cdp_cmd("Input.insertText", {"text": argument})
        elif command == "key":
            self.press(self.named(argument))
        elif command == "prevented":
            driver.execute_script(RECORD_PREVENTED)
            self.press(self.named(argument))
            seen = driver.execute_script("return window.deepvaultsKeydowns")
            return "1" if seen and all(seen) else "0"
        elif command == "screen":
            return driver.execute_script(READ_CANVAS)
        elif command == "advance":
            driver.execute_script(f"window.deepvaultsAdvanceHours({int(argument)})")
        elif command == "wait_end":
            give_up = time.monotonic() + int(argument) / 1000
            while True:
                # A game in the page ends normally or not at all: its "exit status" is 0.
                status = driver.execute_script(
                    "const b = document.getElementById('play-again');"
                    "return b.hidden ? null : '0';")
                if status is not None:
                    return f"end {status}"
                if time.monotonic() > give_up:
                    return "timeout"
                time.sleep(0.02)
        elif command == "play_again":
            driver.find_element("id", "play-again").click()
        elif command == "title":
            return driver.title
        elif command == "favicon":
            return driver.execute_async_script(READ_FAVICON)
        elif command in accessibility_bridge.COMMANDS:
            return accessibility_bridge.COMMANDS[command](driver, argument)
        else:
            return phone_bridge.handle(self, command, argument)
        return "ok"

    def close(self):
        if self.driver is not None:
            self.driver.quit()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)


def main():
    bridge = Bridge(sys.argv[1])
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
