// The game tells, every turn, the state to come back to (empty once the game has ended). The
// page keeps it in the site's localStorage, so that a reload, a tab the browser threw away, a
// browser closed and started again or the installed app opened again goes on with the game.
// Only the page that holds the site's one game keeps it (one_game.js): a page that handed the
// game over writes nothing more.
const kKey = "deepvaults.saved-game";

let latest = null;        // the newest state the game told, or null before it told any
let keeping = true;
let handedOver = null;    // the state another page of the site handed over with the game
let storageMissing = false;

// No storage (private modes, quotas, a blocked site): the game goes on, it only cannot come
// back. Said once.
function noStorage(error) {
  if (storageMissing) return;
  storageMissing = true;
  console.warn(`Deepvaults: the browser keeps no game for this site (${error.message}); ` +
               "the game goes on but cannot come back after the page closes.");
}

function store() {
  if (latest === null || !keeping) return;
  try {
    if (latest) localStorage.setItem(kKey, latest);
    else localStorage.removeItem(kKey);
  } catch (error) {
    noStorage(error);
  }
}

export function keepState(text) {
  if (!keeping) return;
  latest = text;
  store();
}

export function storedState() {
  if (handedOver !== null) return handedOver;
  try {
    return localStorage.getItem(kKey) || "";
  } catch (error) {
    noStorage(error);
    return "";
  }
}

// This page gives the game to another: it keeps nothing from now on. The state it last kept
// goes with the game (null: the one stored, if any).
export function handOver() {
  store();
  keeping = false;
  return latest;
}

// The state another page handed over with the game (null: none), newer than what the storage
// may yet show this page.
export function takeHandedOver(state) {
  if (state === null || state === undefined) return;
  handedOver = state;
}

addEventListener("pagehide", store);
document.addEventListener("visibilitychange", () => {
  if (document.hidden) store();
});
