// The one way between the page's scripts and the game's C++ (deepvaults.js and deepvaults.wasm).
//
// Into the game go the calls the WebAssembly module exports (frontends/web/page_entry_points.cpp):
// sendKey, playAgain, pageShown. Out of the game come the calls of its EM_JS functions
// (frontends/web/page_calls.cpp, programs/web/web_keeper.cpp): they reach `Module.page`, which holds the
// page's handlers given to loadGame, every one of kPageCalls, and the bridge's own attach, idle
// and endIdle.
import createGame from "./deepvaults.js";
import {
  kBrowserKeys, kBrowserModifiers, kGameKeyNames, kKeyTextSize, kUntypedCharacters,
} from "./page_terms.js";

export {kModifierBits} from "./page_terms.js";

// What the game calls in the page, each a function:
//   drawPicture(rgbaPixels, width, height, top)  a band of the picture
//   hidden()                                     whether the page is hidden
//   setTitle(text), setIcon(rgbaPixels, size)    the page's title and icon
//   toggleFullScreen()
//   showPlayAgain(shown)                         the "Play again" button, after a game
//   hear(kind, text, number)                     the game's words beside the cells
//   keepState(text), storedState()               the saved game
//   setAsideState(text), leaveStoredState()      a saved game the game cannot read
const kPageCalls = [
  "drawPicture", "hidden", "setTitle", "setIcon", "toggleFullScreen", "showPlayAgain", "hear",
  "keepState", "storedState", "setAsideState", "leaveStoredState",
];

// The game's code, fetched once, first thing: WebKit leaves a <link rel=preload> of it unused
// and fetches it again. offline.js hands this very download to the service worker.
export const gameCode = fetch("deepvaults.wasm", {credentials: "same-origin"});

// Compiles the code as it arrives, or from its bytes where the host sends it as another type.
// Each user takes a copy of the response, so that none spends another's body.
function instantiateWasm(imports, receiveInstance) {
  gameCode
    .then((response) => {
      if (response.headers.get("Content-Type") === "application/wasm") {
        return WebAssembly.instantiateStreaming(response.clone(), imports);
      }
      return response.clone().arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    })
    .then((result) => receiveInstance(result.instance, result.module));
  return {};
}

let game = null;        // the WebAssembly module, once it has loaded
let attached = false;   // a game takes keys
// Keys pressed before one did, here and nowhere else: the game has no place for them until it
// has loaded and opened its front end, which then takes them (attach).
const earlyKeys = [];

function keyToGame(pressed, repeat, code, key, modifiers) {
  const texts = game._deepvaults_key_texts();
  game.stringToUTF8(code, texts, kKeyTextSize);
  game.stringToUTF8(key, texts + kKeyTextSize, kKeyTextSize);
  return game._deepvaults_key(pressed ? 1 : 0, repeat ? 1 : 0, modifiers) !== 0;
}

// Before the game has loaded, the page decides by the game's own rule (browser_keeps in
// frontends/web/dom_key_table.cpp), on the terms the build wrote from it.
function pageKeepsBeforeTheGame(key, modifiers) {
  if ((modifiers & kBrowserModifiers) !== 0 || kBrowserKeys.includes(key)) return false;
  const characters = [...key];
  if (characters.length === 1) {
    const point = characters[0].codePointAt(0);
    return !kUntypedCharacters.some(([first, last]) => point >= first && point <= last);
  }
  return kGameKeyNames.includes(key);
}

// The game's idle: a promise the game's stack waits on (Asyncify), kept by one browser timer,
// or sooner by endIdle, which the game calls when a key comes in. A negative time sets no
// timer: only endIdle ends that idle.
let endTheIdle = null;
function idle(milliseconds) {
  return new Promise((resolve) => {
    const timer = milliseconds < 0 ? null : setTimeout(endIdle, milliseconds);
    endTheIdle = () => {
      clearTimeout(timer);
      resolve();
    };
  });
}

function endIdle() {
  const end = endTheIdle;
  endTheIdle = null;
  if (end) end();
}

// A game takes keys: the keys that waited go in.
function attach() {
  attached = true;
  for (const args of earlyKeys.splice(0)) keyToGame(...args);
}

// Loads the game with the page's handlers; `onAbort` hears why it stopped, if it does.
export async function loadGame(page, onAbort) {
  for (const name of kPageCalls) {
    if (typeof page[name] !== "function") throw new Error(`the page has no ${name} for the game`);
  }
  game = await createGame({page: {...page, attach, idle, endIdle}, onAbort, instantiateWasm});
}

export function startGame() {
  game.callMain([]);
}

// One key event for the game (keydown: pressed), its modifiers as kModifierBits; true when the
// page keeps it from the browser. Until the game takes keys they wait here.
export function sendKey(pressed, repeat, code, key, modifiers) {
  if (attached) return keyToGame(pressed, repeat, code, key, modifiers);
  earlyKeys.push([pressed, repeat, code, key, modifiers]);
  // Once loaded, the game answers for itself even before a game takes keys.
  return game ? keyToGame(pressed, repeat, code, key, modifiers)
              : pageKeepsBeforeTheGame(key, modifiers);
}

export function playAgain() {
  if (game) game._deepvaults_play_again();
}

// The page shows again after it was hidden.
export function pageShown() {
  if (game) game._deepvaults_page_shown();
}
