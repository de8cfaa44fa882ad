// Keeps every file of this build of the game, so after one visit it plays with no network.
// Each build has its own cache, named by a hash of its files; a new build's worker waits
// until no page of the old one is open, then takes over and deletes the old cache, so a
// page never mixes files of two builds.
const CACHE = "train-game-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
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

// The page's own files come from the cache; the address's options (?trace=1) do not matter.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request)),
    ),
  );
});
