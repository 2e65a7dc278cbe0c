// The page's words for screen readers and braille displays, beside the canvas (which they do
// not see): a log that gains each new screen's words once, when the screen appears, and a line
// that always holds the time left in words. The game says both through "deepvaults-notice"
// events (page.js). The log speaks of the time only when it crosses one of a few thresholds,
// so a player waiting at the prompt hears nothing.
const log = document.getElementById("screen-log");
const timer = document.getElementById("time-left");
const kTimerAtStart = timer.textContent;
const kEntriesKept = 200;
const kThresholdMinutes = [90, 60, 30, 15, 10, 5, 2, 1];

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

let secondsBefore = null;
function countdown(seconds) {
  const words = timeLeft(seconds);
  if (timer.textContent !== words) timer.textContent = words;
  // Time only runs down within a game: more time left means a new game began.
  if (secondsBefore !== null && seconds <= secondsBefore) {
    const crossed = kThresholdMinutes.filter(
        (minutes) => secondsBefore > minutes * 60 && seconds <= minutes * 60);
    if (crossed.length > 0) addEntry([count(Math.min(...crossed), "minute") + " left"]);
  }
  secondsBefore = seconds;
}

// A new game begins: its countdown has not started yet.
export function startAfresh() {
  secondsBefore = null;
  timer.textContent = kTimerAtStart;
}

document.addEventListener("deepvaults-notice", (event) => {
  const notice = event.detail;
  if (notice.kind === "screen_text") addEntry(notice.text.split("\n"));
  else if (notice.kind === "time_left") countdown(notice.number);
});
