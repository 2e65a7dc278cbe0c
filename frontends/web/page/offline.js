// After one visit the page loads and plays without a network: a service worker keeps the
// site's files in a cache named after the build (service_worker.js, made by the build). Each
// load asks whether the site has a newer build; its worker then replaces the cache, and the
// next load runs the new build.
//
// A first visit downloads each file once: the worker is registered once the game's code has
// arrived, and takes it as the page downloaded it (handed over in the cache "deepvaults-handed";
// the worker checks that it is its build's), and checks the page's other files with the server
// rather than downloading them again.
import {gameCode} from "./bridge.js";

async function handOverTheCode() {
  if (navigator.serviceWorker.controller || !("caches" in self)) return;
  const response = await gameCode;
  const cache = await caches.open("deepvaults-handed");
  await cache.put("deepvaults.wasm", response.clone());
}

if ("serviceWorker" in navigator) {
  handOverTheCode()
    .catch((error) => {
      // The worker downloads the code itself then.
      console.warn("Deepvaults: the game's code could not be handed to the worker:", error.message);
    })
    .then(() => navigator.serviceWorker.register("service_worker.js"))
    .then((registration) => registration.update())
    .catch((error) => {
      // Offline with no worker yet, or a host that serves no worker: the page plays online.
      console.warn("Deepvaults: the page cannot keep itself for playing offline:", error.message);
    });
}
