// Keeps the game's files so that, once loaded, it starts without a network. Only the page's own
// files are served from here; nothing is ever fetched from another origin.
"use strict";
const CACHE = "tanglewire-@TW_BUILD_ID@";
const FILES = ["./", "index.html", "tanglewire.js", "tanglewire.wasm", "tanglewire.data",
               "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

// A new build replaces the old files whole, so that a page never mixes two builds.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.startsWith("tanglewire-") && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
