// Firefox ESR for the browser bridge (tests/web/firefox_page.py), over WebDriver BiDi with
// puppeteer-core: one JSON request a line on standard input, one JSON answer a line on
// standard output ({"value": ...} or {"error": "..."}).
//
//   {"op": "launch", "executable": PATH, "width": W, "height": H}
//   {"op": "preload", "source": JS}          runs JS before the page's own scripts, every load
//   {"op": "goto", "url": URL}               navigates and waits for the load event
//   {"op": "reload"}                         reloads and waits for the load event
//   {"op": "call", "body": JS, "args": [...]}        JS as a function body: its value
//   {"op": "call_async", "body": JS, "args": [...]}  the same, called back as its last argument
//   {"op": "keys", "actions": [["down", KEY], ["up", KEY], ...]}  WebDriver key values
//   {"op": "click", "selector": CSS}
//   {"op": "pid"}                            the browser's process id
//   {"op": "close"}
import puppeteer from "puppeteer-core";
import readline from "node:readline";

let browser = null;
let page = null;

function asFunction(body, args, callback) {
  const list = JSON.stringify(args);
  if (!callback) return `(function () {\n${body}\n}).apply(null, ${list})`;
  return `new Promise((resolve) => {
    (function () {\n${body}\n}).apply(null, ${list}.concat([resolve]));
  })`;
}

const ops = {
  async launch({executable, width, height}) {
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: executable,
      headless: true,
      defaultViewport: {width, height},
      extraPrefsFirefox: {
        // No first-run pages, no update checks, no telemetry: a quiet browser to measure.
        "browser.shell.checkDefaultBrowser": false,
        "app.update.enabled": false,
        "datareporting.policy.dataSubmissionEnabled": false,
        "toolkit.telemetry.enabled": false,
      },
    });
    page = (await browser.pages())[0] ?? (await browser.newPage());
    return browser.version();
  },
  async preload({source}) {
    await page.evaluateOnNewDocument(source);
  },
  async goto({url}) {
    await page.goto(url, {waitUntil: "load", timeout: 60000});
  },
  async reload() {
    await page.reload({waitUntil: "load", timeout: 60000});
  },
  async call({body, args}) {
    return page.evaluate(asFunction(body, args ?? [], false));
  },
  async call_async({body, args}) {
    return page.evaluate(asFunction(body, args ?? [], true));
  },
  async keys({actions}) {
    for (const [kind, key] of actions) {
      if (kind === "down") await page.keyboard.down(key);
      else await page.keyboard.up(key);
    }
  },
  async click({selector}) {
    await page.click(selector);
  },
  async pid() {
    return browser.process()?.pid ?? 0;
  },
  async close() {
    if (browser) await browser.close();
    browser = null;
  },
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
  let answer;
  try {
    const request = JSON.parse(line);
    const value = await ops[request.op](request);
    answer = {value: value === undefined ? null : value};
  } catch (error) {
    answer = {error: String(error && error.message ? error.message : error)};
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
  if (JSON.parse(line).op === "close") break;
}
if (browser) await browser.close();
