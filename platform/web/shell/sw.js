// Keeps the game for offline play and for a quick start. Only the page's own files are served
// from here; nothing is ever fetched from another origin.
//
// A build's files are fetched past the browser's HTTP cache: a host that sends no Cache-Control
// (or dates older than the build it replaces) would otherwise let this worker keep the previous
// build's bytes under the new build's name. The game's files are named by their contents, so a
// page never gets another build's script or wasm; the page itself is the worker's build.
"use strict";
const CACHE = "tanglewire-@TW_CACHE@";
const FILES = @TW_FILES@;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // A file named by its contents is right from any cache (and the page has just fetched
    // it: taken from the HTTP cache it is not downloaded twice); the rest come from the host.
    return cache.addAll(FILES.map(function (f) {
      return new Request(f, { cache: /^tanglewire-[0-9a-f]+\./.test(f) ? "default" : "reload" });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

// The new build takes over at once: an open page keeps running the build it loaded (it is told
// a new version is ready), and the next visit or reload loads the new one whole. A page of the
// old build may still be loading as this one takes over: its files (named by their contents)
// are still served from the old build's cache, which goes with the next page this worker loads.
self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

function dropOlderBuilds() {
  return caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.startsWith("tanglewire-") && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  });
}

// The browser checks for a new sw.js after a visit, but asks "modified since?" with the date of
// the copy it keeps: a host that dates a new deploy no later than the old one (files copied with
// their dates, a checkout's times) then answers "not modified" and the new build is never seen.
// Fetched past every cache first, the copy the check compares is the deployed one.
function checkForNewBuild() {
  return fetch("sw.js", { cache: "reload" }).then(function () { return self.registration.update(); })
    .catch(function () {
      // Offline or the host is down: the next visit checks again.
    });
}

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") event.waitUntil(dropOlderBuilds().then(checkForNewBuild));
  // This build's cache first (the page and the other unhashed names are this build's), then an
  // older build's for the files of a page of it still loading, then the host.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true });
  }).then(function (hit) {
    return hit || caches.match(request, { ignoreSearch: true });
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
