"use strict";
// After one visit the page loads and plays without a network: a service worker keeps the
// site's files in a cache named after the build (service_worker.js, made by the build). Each
// load asks whether the site has a newer build; its worker then replaces the cache, and the
// next load runs the new build.
//
// A first visit downloads each file once: the worker is registered once the game runs, and
// takes the game's code as the page downloaded it (handed over in the cache
// "deepvaults-handed"; the worker checks that it is its build's), and checks the page's other
// files with the server rather than downloading them again.
if ("serviceWorker" in navigator) {
  const handed = navigator.serviceWorker.controller ? Promise.resolve() : Module.deepvaultsCode
    .then((response) => {
      const copy = response.clone();
      return caches.open("deepvaults-handed").then((cache) => cache.put("deepvaults.wasm", copy));
    })
    .catch(() => {});
  const startGame = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    handed.then(() => navigator.serviceWorker.register("service_worker.js"))
      .then((registration) => registration.update())
      .catch(() => {});
    startGame();
  };
}
