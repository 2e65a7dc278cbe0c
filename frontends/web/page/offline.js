// After one visit the page loads and plays without a network: a service worker keeps the
// site's files in a cache named after the build (service_worker.js, made by the build). Each
// load asks whether the site has a newer build; its worker then replaces the cache, and the
// next load runs the new build.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service_worker.js")
    .then((registration) => registration.update())
    .catch((error) => {
      // Offline with no worker yet, or a host that serves no worker: the page plays online.
      console.warn("Deepvaults: the page cannot keep itself for playing offline:", error.message);
    });
}
