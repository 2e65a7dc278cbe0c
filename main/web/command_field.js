"use strict";
// Touch screens: a tap brings up the on-screen keyboard through a hidden text field, whose
// input becomes key presses. One character stays in it so that Backspace has something to
// delete.
(() => {
  const canvas = document.getElementById("screen");
  const touchKeys = document.getElementById("touch-keys");
  const key = Module.deepvaultsKey;
  const kept = "_";
  touchKeys.value = kept;
  canvas.addEventListener("click", () => touchKeys.focus({preventScroll: true}));
  touchKeys.addEventListener("input", (event) => {
    const tap = (name) => { key(true, false, "", name, 0); key(false, false, "", name, 0); };
    if (event.inputType === "deleteContentBackward") tap("Backspace");
    else if (event.inputType === "insertLineBreak") tap("Enter");
    else for (const character of event.data || "") tap(character);
    touchKeys.value = kept;
  });
})();
