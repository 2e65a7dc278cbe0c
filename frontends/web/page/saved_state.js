// The game tells, every turn, the state to come back to (empty once the game has ended). The
// page keeps it in the site's localStorage, so that a reload, a tab the browser threw away, a
// browser closed and started again or the installed app opened again goes on with the game.
// Only the page that holds the site's one game keeps it (one_game.js): a page that handed the
// game over writes nothing more.
//
// A kept game the game cannot read is never deleted: one kept by a newer version of the page (the
// site rolled back, or this page came from the browser's cache) stays where it is, and this page
// plays without keeping until it is loaded again; a damaged one is copied to a key of its own,
// `${kKey}-damaged-<time>`, the newest kDamagedKept of them, so that they cannot fill the storage.
//
// Pages older than that kept the game under kOldKey and deleted there whatever they could not
// read: this page keeps it under kKey, where such a page (the site rolled back to it, or one
// served from a cache) never looks. A game found only under kOldKey is gone on with, and moves
// to kKey with the first state kept; one an older page left there beside kKey's stays for it.
const kKey = "deepvaults.kept-game";
const kOldKey = "deepvaults.saved-game";
const kDamagedPrefix = `${kKey}-damaged-`;
const kDamagedKept = 3;

const laterVersion = document.getElementById("later-version");

let latest = null;        // the newest state the game told, or null before it told any
let keeping = true;
let handedOver = null;    // the state another page of the site handed over with the game
let storageMissing = false;
let fromOldKey = false;   // the game came from kOldKey and is not yet under kKey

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
    if (fromOldKey) localStorage.removeItem(kOldKey);
    fromOldKey = false;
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
    const kept = localStorage.getItem(kKey);
    if (kept) return kept;
    const old = localStorage.getItem(kOldKey) || "";
    fromOldKey = old !== "";
    return old;
  } catch (error) {
    noStorage(error);
    return "";
  }
}

// The newest kDamagedKept set-aside texts stay; their keys sort by the time in them.
function keepNewestDamaged() {
  const keys = [];
  for (let i = 0; i < localStorage.length; ++i) {
    const key = localStorage.key(i);
    if (key.startsWith(kDamagedPrefix)) keys.push(key);
  }
  keys.sort();
  for (const key of keys.slice(0, -kDamagedKept)) localStorage.removeItem(key);
}

// The game could not read `text`: out of its way, under a key of its own; a new game begins.
export function setAsideState(text) {
  try {
    const time = new Date().toISOString();
    let key = kDamagedPrefix + time;
    for (let n = 2; localStorage.getItem(key) !== null; ++n) key = `${kDamagedPrefix}${time}-${n}`;
    localStorage.setItem(key, text);
    for (const kept of [kKey, kOldKey]) {
      if (localStorage.getItem(kept) === text) localStorage.removeItem(kept);
    }
    fromOldKey = false;
    keepNewestDamaged();
    console.warn(`Deepvaults: the game this browser kept is damaged: set aside as ${key}; ` +
                 "a new game begins.");
  } catch (error) {
    // Not copied: it stays where it is, and the new game is not kept over it.
    keeping = false;
    noStorage(error);
  }
}

// The kept game is of a newer version: it stays as it is, and this game is not kept.
export function leaveStoredState() {
  keeping = false;
  laterVersion.hidden = false;
  console.warn("Deepvaults: the game this browser kept is of a newer version: left as it is; " +
               "this game is not kept.");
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
