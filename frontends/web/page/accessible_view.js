// The page's words for screen readers and braille displays, beside the canvas (which they do
// not see). The game says them through "deepvaults-notice" events (page.js).
//
// The first screen after the page loads (the prologue) is the page's own text, one paragraph a
// line, which a screen reader reads with the rest of the page once the page has loaded; so the
// page's load waits for that text. Every later screen is one entry of a log, spoken once when
// it appears. The log is empty at load: a screen reader announcing a freshly loaded page drops
// a live change made meanwhile, and would read an entry already there a second time with the
// page. A kept game goes on at its prompt, where the command field takes the focus: a screen
// reader then names the field instead of reading the page, so the field is described by that
// first screen until the command goes in, and the screen is said with the field's name. (A log
// entry made then would be lost with the load, or taken by Orca for a repeat of the last entry
// before the reload, which had the same words.)
//
// A line holds the time left in words, read when asked; the log speaks of the time only at the
// thresholds the game names, so a player waiting at the prompt hears nothing.
import {
  kReadingCommandNotice, kScreenTextNotice, kTimeLeftNotice, kTimeThresholdNotice,
} from "./page_terms.js";

const firstScreen = document.getElementById("first-screen");
const log = document.getElementById("screen-log");
const timer = document.getElementById("time-left");
const field = document.getElementById("touch-keys");
const kTimerAtStart = timer.textContent;
const kEntriesKept = 200;

function count(number, unit) {
  return number + " " + unit + (number === 1 ? "" : "s");
}

// "119 minutes 58 seconds left", "60 minutes left", "45 seconds left".
function timeLeft(seconds) {
  const whole = Math.max(0, Math.round(seconds));
  const minutes = Math.floor(whole / 60);
  const rest = whole % 60;
  const parts = [];
  if (minutes > 0) parts.push(count(minutes, "minute"));
  if (rest > 0 || minutes === 0) parts.push(count(rest, "second"));
  return parts.join(" ") + " left";
}

// A frame whose document is open holds the page's load (the load event, and with it the
// moment screen readers read the page) until it closes.
let loadHold = null;
// The next screen is the page's own text. A page that has been read without it (the game was
// open elsewhere, then taken over here) has its first screen spoken from the log.
let firstScreenToCome = true;
// The first screen is the newest screen.
let firstScreenIsNewest = false;

// The page's load waits for its first screen.
export function holdTheLoad() {
  loadHold = document.createElement("iframe");
  loadHold.hidden = true;
  document.body.append(loadHold);
  loadHold.contentDocument.open();
}

// The page is ready to be read: its first screen is in, or there will be none (the game is
// elsewhere, or stopped).
function pageReady() {
  firstScreenToCome = false;
  if (!loadHold) return;
  loadHold.contentDocument.close();
  loadHold.remove();
  loadHold = null;
}

function showFirstScreen(lines) {
  for (const line of lines) {
    const paragraph = document.createElement("p");
    paragraph.textContent = line;
    firstScreen.append(paragraph);
  }
  firstScreenIsNewest = true;
  pageReady();
}

// The game reads a command on its first screen: the field, which takes the focus now, is
// described by the screen (this module hears the game before command_field.js does).
function describeTheFieldByTheFirstScreen() {
  firstScreenIsNewest = false;
  field.setAttribute("aria-describedby", firstScreen.id);
}

// One entry: one element whose one text holds the screen's lines, in reading order, one per
// line. Added whole, it reaches a screen reader as one insertion, read once and in order
// (paragraphs of their own would come as one event each, which screen readers may speak in
// any order).
function addEntry(lines) {
  const entry = document.createElement("p");
  entry.textContent = lines.join("\n");
  log.append(entry);
  while (log.childElementCount > kEntriesKept) log.firstElementChild.remove();
}

// A new game begins: its countdown has not started yet.
export function startAfresh() {
  timer.textContent = kTimerAtStart;
}

document.addEventListener("deepvaults-notice", (event) => {
  const notice = event.detail;
  if (notice.kind === kScreenTextNotice) {
    const lines = notice.text.split("\n");
    if (firstScreenToCome) {
      showFirstScreen(lines);
    } else {
      firstScreenIsNewest = false;
      addEntry(lines);
    }
  } else if (notice.kind === kReadingCommandNotice && notice.number && firstScreenIsNewest) {
    describeTheFieldByTheFirstScreen();
  } else if (notice.kind === kReadingCommandNotice && !notice.number) {
    field.removeAttribute("aria-describedby");
  } else if (notice.kind === kTimeLeftNotice) {
    const words = timeLeft(notice.number);
    if (timer.textContent !== words) timer.textContent = words;
  } else if (notice.kind === kTimeThresholdNotice) {
    addEntry([count(notice.number, "minute") + " left"]);
  }
});

// A notice instead of the game (it is open elsewhere, or it stopped) is what the page has to
// say: there is no first screen to wait for.
for (const notice of document.querySelectorAll(".notice")) {
  new window.MutationObserver(() => {
    if (!notice.hidden) pageReady();
  }).observe(notice, {attributes: true, attributeFilter: ["hidden"]});
}
