// Keeps every file of this build of the game, so after one visit it plays with no network.
// Each build has its own cache, named by a hash of its files, and takes a file into it only
// when the file's bytes are the ones this build lists: a new build put up while the worker
// installs can never leave a page running new code on old art. The files come from the
// browser's own cache where the page has just fetched them, so nothing is downloaded twice.
// A new build's worker waits until no page of the old one is open, or until the page says the
// child is between journeys, then takes over and deletes the old cache.
// A few large files only some families need (the font for Chinese, Japanese and Korean names)
// are never fetched for the offline copy alone: they are kept once a page has fetched them.
const CACHE = "train-game-@VERSION@";
const FILES = @FILES@; // address -> SHA-256 of its bytes
const WHEN_FETCHED = @WHEN_FETCHED@;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// This build's file: the page's copy if it is this build's, else the server's if that is.
async function thisBuilds(address, hash) {
  for (const cache of ["force-cache", "no-cache"]) {
    const response = await fetch(address, { cache });
    if (response.ok && (await sha256(await response.clone().arrayBuffer())) === hash) return response;
  }
  throw new Error(`${address} is not the file of this build`);
}

async function keepIfFetched(address, hash) {
  try {
    const response = await fetch(address, { cache: "only-if-cached", mode: "same-origin" });
    if (response.ok) await keepIfThisBuilds(address, response, hash);
  } catch {
    // not fetched yet: kept when it is
  }
}

// Never into a cache a newer build has deleted already: an old worker still answering a page
// would otherwise leave an empty cache of its build behind.
async function keepIfThisBuilds(address, response, hash) {
  if ((await sha256(await response.clone().arrayBuffer())) !== hash || !(await caches.has(CACHE))) return;
  await (await caches.open(CACHE)).put(address, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      try {
        await Promise.all(
          Object.entries(FILES).map(async ([address, hash]) => cache.put(address, await thisBuilds(address, hash))),
        );
        // What a page of this visit fetched already is in the browser's cache.
        await Promise.all(Object.entries(WHEN_FETCHED).map(([address, hash]) => keepIfFetched(address, hash)));
      } catch (error) {
        // Half a build is no offline copy: the next visit tries again with the build it meets.
        await caches.delete(CACHE);
        throw error;
      }
    })(),
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name.startsWith("train-game-") && name !== CACHE).map((name) => caches.delete(name))),
      )
      .then(() => self.clients.claim()),
  );
});

// The page's own files come from the cache; the address's options (?trace=1) do not matter,
// and the page is the same at ./ and ./index.html.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const address = new URL(request.url);
  if (request.method !== "GET" || address.origin !== self.location.origin) return;
  const kept = address.pathname.endsWith("/index.html") ? new URL("./", address) : request;
  event.respondWith(
    (async () => {
      const found = await caches.match(kept, { cacheName: CACHE, ignoreSearch: true });
      if (found) return found;
      const response = await fetch(request);
      const named = "./" + address.pathname.slice(new URL(self.registration.scope).pathname.length);
      const hash = WHEN_FETCHED[named];
      if (hash && response.ok) event.waitUntil(keepIfThisBuilds(named, response.clone(), hash));
      return response;
    })(),
  );
});
