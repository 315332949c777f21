// Keeps the page, its manifest and its icon, so that the installed application starts offline.
// A start is served from the copy, which is then refreshed from the server past the browser's
// HTTP cache, once the page asks: a new page shows at the start after the one that found it.
const FILES = ["quiborant.html", "quiborant.webmanifest", "quiborant-256.png"].map(
  (name) => new URL(name, self.registration.scope).href);
const PAGE = FILES[0];
// A cache for each copy, named by its folder (several folders of one server share the caches)
// and by when it was made: the newest whole one is served.
const PREFIX = `quiborant ${self.registration.scope} `;
const made = (name) => Number(name.slice(PREFIX.length));

// The files as the server has them now, kept as a new copy only if each is the very file asked
// for, whole, and one of them differs from the newest whole copy, byte for byte (a server's
// ETag and Last-Modified may be missing, or change with no change of the file); then the older
// copies go. Anything else leaves the copy as it was.
async function refresh() {
  const files = await Promise.all(FILES.map(async (url) => {
    const response = await fetch(url, { cache: "no-cache", redirect: "error" });
    if (response.status !== 200 || response.type !== "basic" || response.url !== url)
      throw new Error(`${url}: ${response.status} ${response.type} ${response.url}`);
    // Read whole before anything is kept: a body cut short fails here.
    return { bytes: await response.arrayBuffer(), headers: response.headers };
  }));
  const copy = await newest();
  if (copy && (await Promise.all(copy.files.map(async (kept, at) =>
    same(await kept.arrayBuffer(), files[at].bytes)))).every(Boolean)) {
    await dropOlder(copy.name);
    return;
  }
  const name = PREFIX + Date.now();
  const cache = await caches.open(name);
  try {
    await Promise.all(files.map(({ bytes, headers }, at) =>
      cache.put(FILES[at], new Response(bytes, { headers }))));
  } catch (error) {
    await caches.delete(name);
    throw error;
  }
  await dropOlder(name);
}

function same(first, second) {
  if (first.byteLength !== second.byteLength)
    return false;
  const a = new Uint8Array(first);
  const b = new Uint8Array(second);
  return a.every((byte, at) => byte === b[at]);
}

// The copies older than the named one, and the first versions' single cache.
async function dropOlder(name) {
  for (const older of await caches.keys())
    if ((older.startsWith(PREFIX) && made(older) < made(name)) || older === "quiborant")
      await caches.delete(older);
}

// The newest copy that holds every file: its name and its files, in the order of FILES.
// caches.match is asked by name, as caches.open would make again a cache that another start's
// refresh has just deleted.
async function newest() {
  const names = (await caches.keys()).filter((name) => name.startsWith(PREFIX));
  for (const name of names.sort((a, b) => made(b) - made(a))) {
    const files = await Promise.all(FILES.map((file) => caches.match(file, { cacheName: name })));
    if (files.every(Boolean))
      return { name, files };
  }
  return undefined;
}

async function kept(url) {
  return (await newest())?.files[FILES.indexOf(url)];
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
  event.respondWith(kept(url.href).catch(() => undefined).then((copy) => copy || fetch(event.request)));
});

// The page asks for the refresh once its learner has acted, or once it has been left alone for a
// while (start.js): the start itself, the copy read and the page shown, meets none of it.
self.addEventListener("message", (event) => {
  if (event.data === "refresh")
    event.waitUntil(refresh().catch(() => {}));
});
