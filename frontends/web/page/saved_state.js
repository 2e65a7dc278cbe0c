"use strict";
// The game tells, every turn, the state to come back to (empty once the game has ended). The
// page keeps it in the tab's sessionStorage, so that a reload, or a tab the browser threw
// away in the background, goes on with the game; closing the tab forgets it with the tab.
(() => {
  const kKey = "deepvaults.saved-game";
  let latest = null;
  function store() {
    if (latest === null) return;
    try {
      if (latest) sessionStorage.setItem(kKey, latest);
      else sessionStorage.removeItem(kKey);
    } catch (error) {
      // No storage (private modes, quotas): the game goes on, it only cannot come back.
    }
  }
  Module.deepvaultsKeepState = (text) => {
    latest = text;
    store();
  };
  Module.deepvaultsStoredState = () => {
    try {
      return sessionStorage.getItem(kKey) || "";
    } catch (error) {
      return "";
    }
  };
  addEventListener("pagehide", store);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) store();
  });
})();
