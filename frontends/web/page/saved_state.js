// The game tells, every turn, the state to come back to (empty once the game has ended). The
// page keeps it in the tab's sessionStorage, so that a reload, or a tab the browser threw
// away in the background, goes on with the game; closing the tab forgets it with the tab.
const kKey = "deepvaults.saved-game";

let latest = null;        // the newest state the game told, or null before it told any
let storageMissing = false;

// No storage (private modes, quotas, a blocked site): the game goes on, it only cannot come
// back. Said once.
function noStorage(error) {
  if (storageMissing) return;
  storageMissing = true;
  console.warn(`Deepvaults: the browser keeps no game for this tab (${error.message}); ` +
               "the game goes on but cannot come back after a reload.");
}

function store() {
  if (latest === null) return;
  try {
    if (latest) sessionStorage.setItem(kKey, latest);
    else sessionStorage.removeItem(kKey);
  } catch (error) {
    noStorage(error);
  }
}

export function keepState(text) {
  latest = text;
  store();
}

export function storedState() {
  try {
    return sessionStorage.getItem(kKey) || "";
  } catch (error) {
    noStorage(error);
    return "";
  }
}

addEventListener("pagehide", store);
document.addEventListener("visibilitychange", () => {
  if (document.hidden) store();
});
