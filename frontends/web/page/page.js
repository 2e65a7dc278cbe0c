"use strict";
// The page around the game: starts it, forwards the keys, the full-screen and "Play again"
// buttons. The other scripts add to `Module`: the picture (screen_fit.js), the saved game
// (saved_state.js), the words for screen readers (accessible_view.js), the command field and
// touch keyboard (command_field.js), the offline copy (offline.js).
var Module = {
  // A test may hold the start (deepvaultsHoldStart) to type keys before the game draws.
  onRuntimeInitialized() {
    const start = () => Module.callMain([]);
    if (window.deepvaultsHoldStart) window.deepvaultsStart = start; else start();
  },
};

(() => {
  Module.deepvaultsToggleFullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  };
  document.getElementById("full-screen").addEventListener("click", (event) => {
    Module.deepvaultsToggleFullScreen();
    event.currentTarget.blur();
  });
  document.getElementById("play-again").addEventListener("click", () => {
    Module._deepvaults_play_again();
  });

  // Every key event goes to the game's key table, which says whether the page keeps it from
  // the browser. Until the game is there, keys wait here.
  let attached = false;
  const early = [];
  function sendKey(pressed, repeat, code, key, modifiers) {
    const texts = Module._deepvaults_key_texts();
    Module.stringToUTF8(code, texts, 64);
    Module.stringToUTF8(key, texts + 64, 64);
    return Module._deepvaults_key(pressed ? 1 : 0, repeat ? 1 : 0, modifiers) !== 0;
  }
  // One key event for the game (also from the touch keyboard); true when the page keeps it.
  Module.deepvaultsKey = (pressed, repeat, code, name, modifiers) => {
    if (attached) return sendKey(pressed, repeat, code, name, modifiers);
    early.push([pressed, repeat, code, name, modifiers]);
    return !(modifiers & 5) && name !== "Unidentified" && name !== "F11" && name !== "F12";
  };
  Module.deepvaultsAttach = () => {
    attached = true;
    for (const args of early.splice(0)) sendKey(...args);
  };
  function onKey(event, pressed) {
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    if (Module.deepvaultsKey(pressed, event.repeat, event.code, event.key, modifiers)) {
      event.preventDefault();
    }
  }
  addEventListener("keydown", (event) => onKey(event, true));
  addEventListener("keyup", (event) => onKey(event, false));
})();
