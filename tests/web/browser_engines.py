"""The browsers the browser bridge (browser_bridge.py) plays the page in, behind one small set of
steps: load a page, run a script in it, press keys, click. One class per engine:

  ChromiumPage  Debian's Chromium, headless, through Selenium and the DevTools protocol
  FirefoxPage   Debian's Firefox ESR, headless, over WebDriver BiDi (puppeteer-core, run by
                Node.js: firefox/firefox_page.mjs)
  WebKitPage    WebKitGTK's MiniBrowser through Debian's WebKitWebDriver (plain W3C WebDriver),
                on an Xvfb display of its own

Scripts are function bodies: `run` answers what the body returns; `run_async` calls the body
with a callback as its last argument and answers what it is called back with.
"""
import ctypes
import glob
import json
import os
import select
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOW = (1024, 768)

# DOM key values -> WebDriver's key codes (the W3C "keys" table); characters stand for
# themselves. Enter is Return's; the keypad's Enter is told apart by its DOM code.
WEBDRIVER_KEYS = {
    "Backspace": "\ue003", "Tab": "\ue004", "Enter": "\ue006", "Shift": "\ue008",
    "Control": "\ue009", "Alt": "\ue00a", "Pause": "\ue00b", "Escape": "\ue00c",
    " ": "\ue00d", "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011",
    "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015",
    "Insert": "\ue016", "Delete": "\ue017", "Meta": "\ue03d",
    **{f"F{n}": chr(0xE030 + n) for n in range(1, 13)},
}

# The modifiers a key name may carry ("ctrl+BackSpace"): DOM key, DOM code, Windows virtual key
# code, the DevTools protocol's modifier bit.
MODIFIERS = {
    "ctrl": ("Control", "ControlLeft", 17, 2),
    "shift": ("Shift", "ShiftLeft", 16, 8),
    "alt": ("Alt", "AltLeft", 18, 1),
}


INSERT_TEXT = "document.execCommand('insertText', false, arguments[0]);"


def webdriver_key(dom_key):
    key, code = dom_key[0], dom_key[1]
    if code == "NumpadEnter":
        return "\ue007"
    return WEBDRIVER_KEYS.get(key, key)


def die_with_parent():
    """In a child process before exec: it ends when the bridge does, however the bridge ends."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def descendants(pid):
    """The process ids below `pid`, children first."""
    found = []
    children_of = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                parent = int(file.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children_of.setdefault(parent, []).append(int(entry))
    todo = list(children_of.get(pid, []))
    while todo:
        child = todo.pop(0)
        found.append(child)
        todo.extend(children_of.get(child, []))
    return found


class ChromiumPage:
    engine = "chromium"

    def __init__(self, profile=None):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        arguments = ["--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--window-size={WINDOW[0]},{WINDOW[1]}",
                     "--no-first-run", "--disable-extensions"]
        if profile:
            # A profile of the test's own, kept when the browser is started again.
            arguments.append(f"--user-data-dir={profile}")
        if os.environ.get("DEEPVAULTS_BROWSER_FOR_SCREEN_READER"):
            # A window on the test's X server, its page in the accessibility tree that a
            # screen reader reads through AT-SPI.
            arguments[0] = "--force-renderer-accessibility"
            arguments.append("--window-position=0,0")
        for argument in arguments:
            options.add_argument(argument)
        self.service = Service("/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=self.service, options=options)

    def add_preload(self, source):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def goto(self, url):
        self.driver.get(url)

    def refresh(self):
        self.driver.refresh()

    def run(self, body, *args):
        return self.driver.execute_script(body, *args)

    def run_async(self, body, *args, timeout=30):
        self.driver.set_script_timeout(timeout)
        return self.driver.execute_async_script(body, *args)

    def press(self, dom_key, modifiers=()):
        bits = 0
        for name in modifiers:
            key, code, virtual_key, bit = MODIFIERS[name]
            bits |= bit
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": virtual_key, "modifiers": bits})
        key, code, virtual_key, text = dom_key
        down = {"type": "keyDown" if text and not bits else "rawKeyDown", "key": key,
                "code": code, "windowsVirtualKeyCode": virtual_key, "modifiers": bits}
        if text and not bits:
            down["text"] = text
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
            "modifiers": bits})
        for name in reversed(modifiers):
            key, code, virtual_key, bit = MODIFIERS[name]
            bits &= ~bit
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
                "modifiers": bits})

    def click(self, element_id):
        self.driver.find_element("id", element_id).click()

    def insert_text(self, text):
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def browser_pids(self):
        return descendants(self.service.process.pid)

    def close(self):
        self.driver.quit()


class FirefoxPage:
    engine = "firefox"
    EXECUTABLE = "/usr/bin/firefox-esr"
    HELPER = os.path.join(HERE, "firefox", "firefox_page.mjs")

    def __init__(self):
        if not os.path.exists(self.EXECUTABLE):
            raise RuntimeError("no Firefox ESR (scripts/setup --test --web installs it)")
        if not os.path.isdir(os.path.join(HERE, "firefox", "node_modules", "puppeteer-core")):
            raise RuntimeError("no puppeteer-core in tests/web/firefox "
                               "(scripts/setup --test --web installs it with npm ci)")
        self.helper = subprocess.Popen(["node", self.HELPER], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, preexec_fn=die_with_parent)
        self.pending = b""
        self.ask("launch", timeout=90, executable=self.EXECUTABLE, width=WINDOW[0],
                 height=WINDOW[1])

    def ask(self, op, timeout=60, **fields):
        self.helper.stdin.write((json.dumps({"op": op, **fields}) + "\n").encode())
        self.helper.stdin.flush()
        give_up = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = give_up - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"Firefox does not answer: {op}")
            ready, _, _ = select.select([self.helper.stdout], [], [], left)
            if ready:
                chunk = os.read(self.helper.stdout.fileno(), 65536)
                if not chunk:
                    raise RuntimeError(f"the Firefox helper ended: {op}")
                self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"Firefox, {op}: {answer['error']}")
        return answer["value"]

    def add_preload(self, source):
        self.ask("preload", source=source)

    def goto(self, url):
        self.ask("goto", url=url)

    def refresh(self):
        self.ask("reload")

    def run(self, body, *args):
        return self.ask("call", body=body, args=list(args))

    def run_async(self, body, *args, timeout=30):
        return self.ask("call_async", timeout=timeout, body=body, args=list(args))

    def press(self, dom_key, modifiers=()):
        held = [WEBDRIVER_KEYS[MODIFIERS[name][0]] for name in modifiers]
        key = webdriver_key(dom_key)
        actions = [["down", k] for k in held] + [["down", key], ["up", key]]
        actions += [["up", k] for k in reversed(held)]
        self.ask("keys", actions=actions)

    def click(self, element_id):
        self.ask("click", selector="#" + element_id)

    def insert_text(self, text):
        # No input method to type through here: the editing command an input method's text
        # comes in by, into the focused field.
        self.run(INSERT_TEXT, text)

    def browser_pids(self):
        pid = self.ask("pid")
        return [pid] + descendants(pid) if pid else []

    def close(self):
        try:
            self.ask("close", timeout=20)
        finally:
            self.helper.stdin.close()
            try:
                self.helper.wait(10)
            except subprocess.TimeoutExpired:
                self.helper.kill()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebKitPage:
    """WebKitGTK has no way to run a script before the page's own (no DevTools protocol, no
    BiDi): `add_preload` hands the script to the test server, which puts it at the top of
    index.html (server.preloads, see browser_bridge.py)."""
    engine = "webkit"

    def __init__(self, server):
        self.server = server
        browsers = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
        if not browsers or not os.path.exists("/usr/bin/WebKitWebDriver"):
            raise RuntimeError("no WebKitWebDriver or MiniBrowser "
                               "(scripts/setup --test --web installs webkit2gtk-driver)")
        self.xvfb = None
        self.driver_process = None
        self.session = None
        try:
            self.display = display = self.start_xvfb()
            port = free_port()
            self.base = f"http://127.0.0.1:{port}"
            self.driver_process = subprocess.Popen(
                ["/usr/bin/WebKitWebDriver", f"--port={port}"],
                env={**os.environ, "DISPLAY": display}, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
            give_up = time.monotonic() + 20
            while True:
                try:
                    urllib.request.urlopen(self.base + "/status", timeout=1).close()
                    break
                except OSError:
                    if time.monotonic() > give_up:
                        raise RuntimeError("WebKitWebDriver does not start")
                    time.sleep(0.05)
            capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
                "binary": browsers[-1], "args": ["--automation"]}}}}
            self.session = self.command("POST", "/session", capabilities,
                                        timeout=60)["sessionId"]
            self.command("POST", f"/session/{self.session}/window/rect",
                         {"width": WINDOW[0], "height": WINDOW[1]})
        except Exception:
            self.close()
            raise

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        give_up = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, give_up - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                raise RuntimeError("Xvfb does not start")
            number += chunk
        os.close(read_end)
        return ":" + number.decode().strip()

    def command(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            value = json.load(error).get("value", {})
            raise RuntimeError(f"WebKit, {path.rsplit('/', 1)[-1]}: {value.get('error')}: "
                               f"{value.get('message', '')}") from None

    def at(self, path):
        return f"/session/{self.session}{path}"

    def add_preload(self, source):
        self.server.preloads.append(source)

    def goto(self, url):
        self.command("POST", self.at("/url"), {"url": url})

    def refresh(self):
        self.command("POST", self.at("/refresh"), {})

    def run(self, body, *args):
        return self.command("POST", self.at("/execute/sync"), {"script": body, "args": list(args)})

    def run_async(self, body, *args, timeout=30):
        self.command("POST", self.at("/timeouts"), {"script": int(timeout * 1000)})
        return self.command("POST", self.at("/execute/async"),
                            {"script": body, "args": list(args)}, timeout=timeout + 30)

    def press(self, dom_key, modifiers=()):
        held = [WEBDRIVER_KEYS[MODIFIERS[name][0]] for name in modifiers]
        key = webdriver_key(dom_key)
        actions = [{"type": "keyDown", "value": k} for k in held + [key]]
        actions += [{"type": "keyUp", "value": k} for k in [key] + list(reversed(held))]
        self.command("POST", self.at("/actions"),
                     {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def click(self, element_id):
        found = self.command("POST", self.at("/element"),
                             {"using": "css selector", "value": "#" + element_id})
        element = next(iter(found.values()))
        self.command("POST", self.at(f"/element/{element}/click"), {})

    def insert_text(self, text):
        # No input method to type through here: the editing command an input method's text
        # comes in by, into the focused field.
        self.run(INSERT_TEXT, text)

    def browser_pids(self):
        return descendants(self.driver_process.pid) if self.driver_process else []

    def display_pids(self):
        return [self.xvfb.pid] if self.xvfb else []

    def close(self):
        try:
            if self.session is not None:
                self.command("DELETE", f"/session/{self.session}", timeout=20)
        finally:
            for process in (self.driver_process, self.xvfb):
                if process is not None and process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(10)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
