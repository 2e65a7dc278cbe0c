// The page around the game, and the module that starts it: it claims the site's one game
// (one_game.js), loads the game through the bridge (bridge.js) with the page's handlers for its
// calls, forwards the keys, and has the full-screen and "Play again" buttons. The other modules
// do the rest: the picture (screen_fit.js), the saved game (saved_state.js), the words for
// screen readers (accessible_view.js), the command field and touch keyboard (command_field.js),
// the offline copy (offline.js).
import * as bridge from "./bridge.js";
import {holdTheLoad, startAfresh} from "./accessible_view.js";
import {takeFocus} from "./command_field.js";
import {claimTheGame, stepAsideWhenAsked} from "./one_game.js";
import "./offline.js";
import {
  handOver, keepState, leaveStoredState, setAsideState, storedState, takeHandedOver,
} from "./saved_state.js";
import {drawPicture, pageHidden} from "./screen_fit.js";

const failure = document.getElementById("failure");
const playAgainButton = document.getElementById("play-again");

// The game could not load, or stopped: a short word on the page instead of a black picture,
// the details on the console. Only the first failure is told; what follows is its echo.
function showFailure(reason) {
  if (!failure.hidden) return;
  console.error("Deepvaults: the game stopped:", reason);
  failure.textContent = "The game stopped with an error. Reload the page to start it again.";
  failure.hidden = false;
}
addEventListener("error", (event) => showFailure(event.error || event.message));
addEventListener("unhandledrejection", (event) => showFailure(event.reason));

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().catch((error) => {
      console.warn("Deepvaults: no full screen here:", error.message);
    });
  }
}

function setIcon(pixels, size) {
  const canvas = document.createElement("canvas");
  canvas.width = size;
  canvas.height = size;
  canvas.getContext("2d").putImageData(new ImageData(pixels, size, size), 0, 0);
  document.getElementById("icon").href = canvas.toDataURL("image/png");
}

function showPlayAgain(shown) {
  playAgainButton.hidden = !shown;
  if (shown) {
    playAgainButton.focus({preventScroll: true});
  } else {
    // A new game: the focus goes back to the command field, the timer to its start.
    startAfresh();
    takeFocus();
  }
}

// The game's words beside the cells, for whichever of the page's modules has a use for them
// (accessible_view.js, command_field.js): a "deepvaults-notice" event on the document with
// {kind, text, number}, the kind named after the front end's call.
function hear(kind, text, number) {
  document.dispatchEvent(new CustomEvent("deepvaults-notice", {detail: {kind, text, number}}));
}

const pageCalls = {
  drawPicture,
  hidden: pageHidden,
  setTitle: (title) => { document.title = title; },
  setIcon,
  toggleFullScreen,
  showPlayAgain,
  hear,
  keepState,
  storedState,
  setAsideState,
  leaveStoredState,
};

document.getElementById("full-screen").addEventListener("click", (event) => {
  toggleFullScreen();
  event.currentTarget.blur();
});
playAgainButton.addEventListener("click", () => bridge.playAgain());

// Every key event goes to the game's key table, which says whether the page keeps it from the
// browser.
function onKey(event, pressed) {
  const bits = bridge.kModifierBits;
  const modifiers = (event.ctrlKey ? bits.ctrl : 0) | (event.altKey ? bits.alt : 0) |
                    (event.metaKey ? bits.meta : 0);
  if (bridge.sendKey(pressed, event.repeat, event.code, event.key, modifiers)) {
    event.preventDefault();
  }
}
addEventListener("keydown", (event) => onKey(event, true));
addEventListener("keyup", (event) => onKey(event, false));

// A test may hold the start (deepvaultsHoldStart) to type keys before the game draws: the page
// then loads without waiting for the game's first screen.
if (!window.deepvaultsHoldStart) holdTheLoad();

async function run() {
  takeHandedOver(await claimTheGame());
  // Another page of the site that takes the game over gets its latest state; this one then
  // loads again, to say where the game went.
  stepAsideWhenAsked(handOver, () => location.reload());
  await bridge.loadGame(pageCalls, showFailure);
  const start = () => bridge.startGame();
  if (window.deepvaultsHoldStart) window.deepvaultsStart = start; else start();
}
run().catch(showFailure);
