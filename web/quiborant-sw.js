// Keeps the page, its manifest and its icon, so that the installed application starts offline.
// A start is served from the copy, which is then refreshed from the server past the browser's
// HTTP cache: a new page shows at the start after the one that found it.
const FILES = ["quiborant.html", "quiborant.webmanifest", "quiborant-256.png"].map(
  (name) => new URL(name, self.registration.scope).href);
const PAGE = FILES[0];
// A cache for each copy, named by its folder (several folders of one server share the caches)
// and by when it was made: the newest whole one is served.
const PREFIX = `quiborant ${self.registration.scope} `;
const made = (name) => Number(name.slice(PREFIX.length));

// The files as the server has them now, kept as a new copy only if each is the very file asked
// for, whole; then the older copies go. Anything else leaves the copy as it was.
async function refresh() {
  const files = await Promise.all(FILES.map(async (url) => {
    const response = await fetch(url, { cache: "no-cache", redirect: "error" });
    if (response.status !== 200 || response.type !== "basic" || response.url !== url)
      throw new Error(`${url}: ${response.status} ${response.type} ${response.url}`);
    // Read whole before anything is kept: a body cut short fails here.
    return new Response(await response.blob(), { headers: response.headers });
  }));
  const name = PREFIX + Date.now();
  const cache = await caches.open(name);
  try {
    await Promise.all(files.map((file, at) => cache.put(FILES[at], file)));
  } catch (error) {
    await caches.delete(name);
    throw error;
  }
  for (const older of await caches.keys())
    if ((older.startsWith(PREFIX) && made(older) < made(name)) || older === "quiborant")
      await caches.delete(older);
}

// The newest copy that holds every file. caches.match is asked by name, as caches.open would
// make again a cache that another start's refresh has just deleted.
async function kept(url) {
  const names = (await caches.keys()).filter((name) => name.startsWith(PREFIX));
  for (const name of names.sort((a, b) => made(b) - made(a))) {
    const files = await Promise.all(FILES.map((file) => caches.match(file, { cacheName: name })));
    if (files.every(Boolean))
      return files[FILES.indexOf(url)];
  }
  return undefined;
}

self.addEventListener("install", (event) => {
  event.waitUntil(refresh().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  url.search = "";
  url.hash = "";
  if (event.request.method !== "GET" || !FILES.includes(url.href))
    return;
  event.respondWith(kept(url.href).catch(() => undefined).then((copy) => {
    if (url.href === PAGE)
      event.waitUntil(refresh().catch(() => {}));
    return copy || fetch(event.request);
  }));
});
