"""The browser bridge's commands for the accessibility tests (tests/web/accessibility_test.cpp).

  script JS         runs JS as a function body and answers what it returns, as text with
                    backslashes and line breaks escaped (\\\\, \\n)                       -> TEXT
  ax_nodes          the accessibility tree as Chromium gives it to screen readers: one
                    line per node, "role<TAB>name<TAB>value<TAB>ignored", escaped as above -> TEXT
  compose TEXT      an input method's word so far (Input.imeSetComposition)             -> ok
  commit TEXT       an input method commits its text (Input.insertText)                 -> ok
  touch_tap         a finger's tap in the middle of the picture                         -> ok
  x_keys NAME...    keys pressed on the X server ($DISPLAY) as a keyboard would, by their
                    X keysym names ("Return", "Tab", "KP_Insert+a"): the browser and a
                    screen reader both get them                                         -> ok
  x_type TEXT       text typed on the X server, key by key                              -> ok
"""
import subprocess
import time


def escaped(text):
    return str(text).replace("\\", "\\\\").replace("\n", "\\n")


def script(driver, argument):
    return escaped(driver.execute_script(argument))


def ax_nodes(driver, _argument):
    tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
    lines = []
    for node in tree["nodes"]:
        fields = [node.get(part, {}).get("value", "") for part in ("role", "name", "value")]
        fields.append("1" if node.get("ignored") else "0")
        lines.append("\t".join(" ".join(str(field).split()) for field in fields))
    return escaped("\n".join(lines))


def compose(driver, argument):
    driver.execute_cdp_cmd("Input.imeSetComposition", {
        "text": argument, "selectionStart": len(argument), "selectionEnd": len(argument)})
    return "ok"


def commit(driver, argument):
    driver.execute_cdp_cmd("Input.insertText", {"text": argument})
    return "ok"


def touch_tap(driver, _argument):
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    box = driver.execute_script(
        "const r = document.getElementById('screen').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];")
    point = {"x": box[0], "y": box[1]}
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    time.sleep(0.05)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    return "ok"


def x_keys(_driver, argument):
    subprocess.run(["xdotool", "key", "--delay", "80", *argument.split()], check=True)
    return "ok"


def x_type(_driver, argument):
    subprocess.run(["xdotool", "type", "--delay", "80", argument], check=True)
    return "ok"


COMMANDS = {
    "script": script,
    "ax_nodes": ax_nodes,
    "compose": compose,
    "commit": commit,
    "touch_tap": touch_tap,
    "x_keys": x_keys,
    "x_type": x_type,
}
