// Keeps the page, its manifest and its icon, so the installed application starts offline. The
// copy is served first and refreshed from the server in the background: a new page shows at the
// next start.
const CACHE = "quiborant";
const FILES = ["quiborant.html", "quiborant.webmanifest", "quiborant-256.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  const name = url.pathname.slice(url.pathname.lastIndexOf("/") + 1) || "quiborant.html";
  if (event.request.method !== "GET" || url.origin !== location.origin || !FILES.includes(name))
    return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(name);
    const fresh = fetch(event.request).then((response) => {
      if (response.ok)
        cache.put(name, response.clone());
      return response;
    });
    if (kept) {
      event.waitUntil(fresh.catch(() => {}));
      return kept;
    }
    return fresh;
  }));
});
