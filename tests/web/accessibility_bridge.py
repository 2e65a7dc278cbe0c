"""The browser bridge's commands for the accessibility tests (tests/web/accessibility_test.cpp).

  script JS         runs JS as a function body and answers what it returns, as text with
                    backslashes and line breaks escaped (\\\\, \\n)                       -> TEXT
  ax_nodes          the accessibility tree as Chromium gives it to screen readers: one
                    line per node, "role<TAB>name<TAB>value<TAB>ignored", escaped as above -> TEXT
  ax_log            the log's entries as Chromium gives them to screen readers: each
                    child of the log as "role<TAB>text", its text with its line
                    breaks, the entries apart by \x1e; escaped as above                 -> TEXT
  ax_children ID    the children of the page's element with this id, as ax_log gives
                    the log's                                                          -> TEXT
  ax_of ID          the page's element with this id in the accessibility tree:
                    "role<TAB>name<TAB>text<TAB>properties", the properties as
                    name=value joined by spaces; escaped as above                      -> TEXT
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


def role_of(node):
    return node.get("role", {}).get("value", "")


def text_of(node, nodes):
    """The text a node holds, as a screen reader reads it: its text leaves, and line breaks."""
    if role_of(node) == "LineBreak":
        return "\n"
    if role_of(node) == "StaticText":
        return node.get("name", {}).get("value", "")
    return "".join(text_of(nodes[child], nodes) for child in node.get("childIds", [])
                   if child in nodes and not nodes[child].get("ignored"))


def children_of(parent, nodes):
    """Each child a screen reader meets, as "role<TAB>text", apart by \x1e."""
    entries = [nodes[child] for child in parent.get("childIds", [])
               if child in nodes and not nodes[child].get("ignored")]
    return escaped("\x1e".join(role_of(entry) + "\t" + text_of(entry, nodes)
                                for entry in entries))


def ax_log(driver, _argument):
    tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    nodes = {node["nodeId"]: node for node in tree}
    log = next(node for node in tree if role_of(node) == "log" and not node.get("ignored"))
    return children_of(log, nodes)


def node_of(driver, element_id):
    """The accessibility node of the page's element with this id, or None."""
    element = driver.execute_cdp_cmd("Runtime.evaluate", {
        "expression": f"document.getElementById({element_id!r})"})["result"]
    if "objectId" not in element:
        return None
    return driver.execute_cdp_cmd("Accessibility.getPartialAXTree", {
        "objectId": element["objectId"], "fetchRelatives": False})["nodes"][0]


def ax_children(driver, argument):
    node = node_of(driver, argument)
    if node is None:
        return f"error no element {argument}"
    nodes = {node["nodeId"]: node
             for node in driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]}
    return children_of(nodes.get(node["nodeId"], node), nodes)


def ax_of(driver, argument):
    node = node_of(driver, argument)
    if node is None:
        return f"error no element {argument}"
    nodes = {node["nodeId"]: node
             for node in driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]}
    def shown(value):
        return str(value).lower() if isinstance(value, bool) else str(value)
    properties = " ".join(f"{item['name']}={shown(item.get('value', {}).get('value', ''))}"
                          for item in node.get("properties", []))
    whole = nodes.get(node["nodeId"], node)
    return escaped("\t".join([role_of(node), node.get("name", {}).get("value", ""),
                               text_of(whole, nodes), properties]))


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
    "ax_log": ax_log,
    "ax_children": ax_children,
    "ax_of": ax_of,
    "compose": compose,
    "commit": commit,
    "touch_tap": touch_tap,
    "x_keys": x_keys,
    "x_type": x_type,
}
