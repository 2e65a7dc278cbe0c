// The command being typed, in a real text field named "Command": screen readers echo the
// typing, braille displays show the line, and on a touch screen it is what brings up the
// on-screen keyboard. One field serves them all.
//
// Two ways meet here. Keys of a real keyboard go to the game as key events (the page's key
// handler keeps them from the field), and the field then shows the line the game echoes (its
// typed-line notices). On-screen keyboards type into the field itself, often through
// composition (the word so far, "n", "no", "nor", then committed): whatever they do, the
// field's new text is compared with the line the game will have, and only the difference goes
// to the game, as Backspaces and letters. So each letter reaches the game once.
//
// The field takes the focus when the game first reads a command, so that a screen reader names
// it there, once, rather than among the prologue's lines; then it keeps it.
//
// The line the game makes of keys is the game's rule, in page_terms.js.
import {
  kLineCharacters, kLineEndKey, kLineEraseKey, kReadingCommandNotice, kTypedLineNotice,
} from "./page_terms.js";

const field = document.getElementById("touch-keys");
const canvas = document.getElementById("screen");
// A line from the game that does not match the line expected is taken as the game's word
// after this long without an edit here (a key the game took otherwise, such as one that only
// ended a pause).
const kSettleMs = 1500;

let expected = "";          // the game's line once every key sent so far has been taken
let lastEdit = -Infinity;   // when `expected` last changed here
let gameLine = "";          // the newest line the game echoed
let composing = false;
let clearAfterComposing = false;
let atPrompt = false;       // the game reads a command (it echoes the line)

function showLine(text) {
  if (field.value !== text) field.value = text;
}

// The game's word stands once it has had time to take every key sent.
function takeGameLine() {
  if (composing) return;
  expected = gameLine;
  showLine(gameLine);
}

let edits = 0;
function expect(text) {
  expected = text;
  lastEdit = performance.now();
  const edit = ++edits;
  setTimeout(() => {
    if (edit === edits && expected !== gameLine) takeGameLine();
  }, kSettleMs);
}

// A press and release as the page's own key events, so they take the page's one way to the
// game (and wait with the page's other keys until the game is there).
function tap(key) {
  for (const type of ["keydown", "keyup"]) {
    field.dispatchEvent(new KeyboardEvent(type, {key, bubbles: true, cancelable: true}));
  }
}

// What the line adds for a key that types `character`, by the game's rule: "" for none.
function lineCharacterOf(character) {
  return Object.hasOwn(kLineCharacters, character) ? kLineCharacters[character] : "";
}

// What the game makes of a line typed into the field, each character taken as its key. Upper
// case first, so that a letter an on-screen keyboard writes as one character, such as "ß" or
// the ligature "ﬁ", types the capitals it stands for.
function asTyped(text) {
  return [...text.toUpperCase()].map(lineCharacterOf).join("");
}

function sendDifference() {
  const wanted = asTyped(field.value);
  let same = 0;
  while (same < wanted.length && same < expected.length && wanted[same] === expected[same]) {
    ++same;
  }
  if (same === wanted.length && same === expected.length) return;
  for (let i = same; i < expected.length; ++i) tap(kLineEraseKey);
  for (const character of wanted.slice(same)) tap(character);
  expect(wanted);
}

function sendEnter() {
  tap(kLineEndKey);
  expect("");
  if (!composing) showLine("");
}

field.addEventListener("compositionstart", () => { composing = true; });
field.addEventListener("compositionend", () => {
  composing = false;
  if (clearAfterComposing) {
    clearAfterComposing = false;
    showLine("");
    return;
  }
  sendDifference();
  if (gameLine === expected) showLine(gameLine);
});
field.addEventListener("input", (event) => {
  // Some browsers commit a composition by deleting the word and inserting it again: the word
  // stays with the game in between.
  if (event.inputType === "deleteCompositionText" || clearAfterComposing) return;
  sendDifference();
});
// Some on-screen keyboards send Enter as a line break rather than as a key.
field.addEventListener("beforeinput", (event) => {
  if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
    event.preventDefault();
    sendEnter();
  }
});

// Keys of a real keyboard: the line they make, as the game's reader makes it. A keyboard that
// also puts the letter into the field then changes nothing more. Keys pressed while the game
// reads no command make no line (the reader starts each line empty).
addEventListener("keydown", (event) => {
  if (!atPrompt || !event.isTrusted || event.isComposing || event.metaKey || event.altKey) return;
  if (event.ctrlKey) {
    if (event.key !== kLineEraseKey) return;
    // Ctrl+Backspace is one Backspace to the game, as in the window: the field must not delete
    // a word of its own, which would then go to the game as more Backspaces.
    event.preventDefault();
  }
  if (event.key === kLineEndKey) {
    expect("");
    if (!composing) showLine("");
  } else if (event.key === kLineEraseKey) {
    expect(expected.slice(0, -1));
  } else if (lineCharacterOf(event.key) !== "") {
    expect(expected + lineCharacterOf(event.key));
  }
}, true);

// The field keeps the focus while the game reads commands, unless the player has put it
// elsewhere.
function keepFocus() {
  const active = document.activeElement;
  if (!active || active === document.body) field.focus({preventScroll: true});
}

document.addEventListener("deepvaults-notice", (event) => {
  const notice = event.detail;
  if (notice.kind === kReadingCommandNotice && notice.number) {
    // A new line, empty.
    atPrompt = true;
    gameLine = "";
    expect("");
    if (!composing) showLine("");
    keepFocus();
  } else if (notice.kind === kReadingCommandNotice) {
    // The command went in (or time ran out): no line is being typed.
    atPrompt = false;
    gameLine = "";
    expect("");
    if (composing) clearAfterComposing = true;
    else showLine("");
    keepFocus();
  } else if (notice.kind === kTypedLineNotice) {
    atPrompt = true;
    gameLine = notice.text;
    if (gameLine === expected) {
      if (!composing) showLine(gameLine);
    } else if (performance.now() - lastEdit >= kSettleMs) {
      takeGameLine();
    }
    keepFocus();
  }
});

// A tap on the picture brings up the on-screen keyboard. Where the game waits for any key
// rather than reading a command, a tap with a finger or a pen is that key, as Enter.
canvas.addEventListener("click", () => field.focus({preventScroll: true}));
canvas.addEventListener("pointerup", (event) => {
  if (event.pointerType !== "mouse" && !atPrompt) tap("Enter");
});

// The focus in the field, wherever it was (a new game begins).
export function takeFocus() {
  field.focus({preventScroll: true});
}
