"use strict";
// After one visit the page loads and plays without a network: a service worker keeps the
// site's files in a cache named after the build (service_worker.js, made by the build). Each
// load asks whether the site has a newer build; its worker then replaces the cache, and the
// next load runs the new build.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service_worker.js")
    .then((registration) => registration.update())
    .catch(() => {});
}
