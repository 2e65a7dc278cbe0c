// One game for the site. The page that plays holds the lock "deepvaults-game" (Web Locks) for as
// long as it is open; a page opened beside it (another tab or window, the installed app) starts
// no game of its own, which would overwrite the one going on, but says where the game is and
// offers to take it over. Asked over the BroadcastChannel "deepvaults-game", the page that has
// the game hands over its latest state, lets go of the lock, and steps aside.
const kName = "deepvaults-game";
// How long a page that took the lock waits for the state of the page that had it. A page that
// was closed rather than asked hands over nothing: its state is in the storage already.
const kHandOverWaitMs = 2000;
// How long a page waits for the lock before it says the game is elsewhere: a page reloaded, or
// opened again at once, comes before the browser has seen its former self let go.
const kClaimWaitMs = 1500;

const elsewhere = document.getElementById("elsewhere");
const playHere = document.getElementById("play-here");
const channel = "BroadcastChannel" in window ? new BroadcastChannel(kName) : null;

let letGo = null;  // lets go of the lock, while this page holds it

function holdTheLock() {
  return new Promise((resolve) => { letGo = resolve; });
}

function answerFrom(kind) {
  return new Promise((resolve) => {
    channel.addEventListener("message", function heard(event) {
      if (event.data?.kind !== kind) return;
      channel.removeEventListener("message", heard);
      resolve(event.data.state);
    });
  });
}

function offerToTakeOver(resolve) {
  elsewhere.hidden = false;
  playHere.focus({preventScroll: true});
  playHere.addEventListener("click", () => {
    playHere.disabled = true;
    const handedOver = answerFrom("handed-over");
    channel.postMessage({kind: "take-over"});
    navigator.locks.request(kName, async () => {
      const state = await Promise.race([
        handedOver,
        new Promise((done) => { setTimeout(() => done(null), kHandOverWaitMs); }),
      ]);
      elsewhere.hidden = true;
      resolve(state);
      return holdTheLock();
    });
  }, {once: true});
}

// Resolves once this page has the site's game: at once, or when the player takes it over from
// the page that has it, with the state that page handed over (null: none).
export function claimTheGame() {
  if (!navigator.locks || !channel) {
    // Web Locks need a secure context (HTTPS, localhost): elsewhere two tabs may both play.
    console.warn("Deepvaults: this browser cannot keep the site to one game here; " +
                 "a second tab would play a second game.");
    return Promise.resolve(null);
  }
  return new Promise((resolve, reject) => {
    navigator.locks.request(kName, {signal: AbortSignal.timeout(kClaimWaitMs)}, () => {
      resolve(null);
      return holdTheLock();
    }).catch((error) => {
      if (error.name === "TimeoutError" || error.name === "AbortError") offerToTakeOver(resolve);
      else reject(error);
    });
  });
}

// When another page of the site asks for the game: `handOver` gives the state to go with it,
// the lock is let go, then `stepAside` runs.
export function stepAsideWhenAsked(handOver, stepAside) {
  if (!channel) return;
  channel.addEventListener("message", (event) => {
    if (event.data?.kind !== "take-over" || letGo === null) return;
    channel.postMessage({kind: "handed-over", state: handOver()});
    letGo();
    letGo = null;
    stepAside();
  });
}
