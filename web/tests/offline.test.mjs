// After one visit the page plays with no network, from its service worker's cache; a new
// build replaces the cached one whole once no page of the old one is open.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

const ROUTE_MAP = ["trainGame/game_choose/game_choose_bg1.png", "trainGame/dress_up_trains/du_background.png"];

// The build's own list of its files and their hashes, as its service worker has it.
function buildFiles(folder) {
  return JSON.parse(/const FILES = (\{.*\});/.exec(readFileSync(join(folder, "sw.js"), "utf8"))[1]);
}

// Turns the build in `folder` into the next one: a changed style sheet, listed with its new
// hash in a worker of a new cache name, as the build itself would write them.
function makeNextBuild(folder, cacheName) {
  const css = readFileSync(join(folder, "page.css"), "utf8") + "\n/* the next build */\n";
  const hash = createHash("sha256").update(css).digest("hex");
  const files = { ...buildFiles(folder), "./page.css": hash };
  const sw = readFileSync(join(folder, "sw.js"), "utf8")
    .replace(/train-game-[0-9a-f]+/, cacheName)
    .replace(/const FILES = \{.*\};/, `const FILES = ${JSON.stringify(files)};`);
  writeFileSync(join(folder, "page.css"), css);
  writeFileSync(join(folder, "sw.js"), sw);
  return files;
}

// Every file in the page's one cache with the SHA-256 of the bytes kept for it.
async function cachedHashes(page) {
  return page.evaluate(async () => {
    const names = await caches.keys();
    const hashes = {};
    for (const name of names) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        hashes[`${name} .${new URL(request.url).pathname}`] = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      }
    }
    return hashes;
  });
}

async function stop(server) {
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
}

// Waits until this page's service worker is active and has kept every file of the build.
async function cached(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((done) => setTimeout(done, 50));
    const names = await caches.keys();
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
    return { active: !!registration.active, names, files };
  });
}

describe("offline", () => {
  let profile, chromium, copy;
  before(async () => {
    profile = browser.newProfile();
    chromium = await browser.launch(profile);
    copy = mkdtempSync(join(tmpdir(), "train-game-web-"));
  });
  after(async () => {
    await chromium?.close();
    browser.removeProfile(profile);
    rmSync(copy, { recursive: true, force: true });
  });

  test("after one visit the game plays with the server gone, and a new build replaces the old", async () => {
    const first = await serve(browser.webDir, 0);
    const port = first.server.address().port;
    let page = await browser.openGame(chromium, first.url);
    const kept = await cached(page);
    const expected = Object.keys(buildFiles(browser.webDir));
    assert.equal(kept.files, expected.length, JSON.stringify(kept));
    await stop(first.server);

    // No server at all: the page, the game and its art come from the cache.
    await page.goto(`${first.url}?trace=1`);
    await browser.waitForFirstFrame(page);
    await browser.waitForLine(page, /scene KemoChooseScene/);
    await browser.frames(page, 10);
    const pixels = await browser.screenshotPixels(page);
    const map = await browser.picturesOver(page, ROUTE_MAP);
    assert.ok(browser.shareAlike(pixels, map) > 0.7, "the route map is drawn offline");
    await page.close();

    // A new build on the same address: a changed page and so a new service worker.
    cpSync(browser.webDir, copy, { recursive: true });
    makeNextBuild(copy, "train-game-nextbuild0000000");
    const next = await serve(copy, port);
    try {
      page = await chromium.newPage();
      await page.goto(next.url);
      // The new worker installs beside the old page and waits; it takes over once that is closed.
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (!registration.waiting) await new Promise((done) => setTimeout(done, 100));
      });
      // Both builds are kept meanwhile: the old one still serves the open page.
      assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [...kept.names, "train-game-nextbuild0000000"].sort());
      await page.close();
      page = await browser.openGame(chromium, next.url);
      await page.waitForFunction(
        async () => (await caches.keys()).join() === "train-game-nextbuild0000000",
        { timeout: 30000, polling: 200 },
      );
      const css = await page.evaluate(() => fetch("page.css").then((response) => response.text()));
      assert.match(css, /the next build/);
      await page.close();
    } finally {
      await stop(next.server);
    }
  });

  test("on a first visit the worker waits for the first screen and downloads nothing again", async () => {
    const asked = [];
    const { server, url } = await serve(browser.webDir, 0, (line, entry) => asked.push(entry));
    const fresh = browser.newProfile();
    const other = await browser.launch(fresh);
    try {
      const page = await other.newPage();
      await page.goto(url);
      await browser.waitForFirstFrame(page);
      // The first frame came with no worker anywhere near: nothing competed with it.
      const atFirstFrame = await page.evaluate(async () => ({
        registration: !!(await navigator.serviceWorker.getRegistration()),
        asked: window.trainGame.worker,
      }));
      assert.deepEqual(atFirstFrame, { registration: false, asked: "waiting" });
      const kept = await cached(page);
      assert.equal(kept.files, Object.keys(buildFiles(browser.webDir)).length, JSON.stringify(kept));
      // Each file went over the wire once: the worker took the page's copies. (The page asks
      // for its icon more than once; the browser asks again for it with its validator.)
      const paths = asked.filter((entry) => entry.status === 200).map((entry) => entry.path);
      const twice = paths.filter((path, i) => paths.indexOf(path) !== i);
      assert.deepEqual(twice, [], paths.join(" "));
      const art = paths.filter((path) => /^\/art-\w+\.data$/.test(path));
      assert.equal(art.length, browser.artPackages().length, `every art package came once: ${paths.join(" ")}`);
      for (const path of art) assert.ok(paths.indexOf("/sw.js") > paths.indexOf(path), `the worker came after all the art: ${paths.join(" ")}`);
    } finally {
      await other.close();
      browser.removeProfile(fresh);
      await stop(server);
    }
  });

  test("a new build put up during a first visit leaves the worker's cache holding one build", async () => {
    const during = mkdtempSync(join(tmpdir(), "train-game-web-"));
    cpSync(browser.webDir, during, { recursive: true });
    let nextFiles = null;
    // The moment the page has fetched its last art, the next build goes up on the server.
    const artLeft = new Set(browser.artPackages());
    const { server, url } = await serve(during, 0, (line, entry) => {
      artLeft.delete(entry.path);
      if (artLeft.size === 0 && !nextFiles) nextFiles = makeNextBuild(during, "train-game-putupduring0000");
    });
    const fresh = browser.newProfile();
    const other = await browser.launch(fresh);
    try {
      const page = await other.newPage();
      await page.goto(url);
      await browser.waitForFirstFrame(page);
      await cached(page);
      assert.ok(nextFiles, "the next build went up");
      const hashes = await cachedHashes(page);
      const expected = Object.fromEntries(Object.entries(nextFiles).map(([address, hash]) => [`train-game-putupduring0000 ${address}`, hash]));
      assert.deepEqual(hashes, expected);
    } finally {
      await other.close();
      browser.removeProfile(fresh);
      await stop(server);
      rmSync(during, { recursive: true, force: true });
    }
  });

  test("a new build waits while a game is played and takes over at the title, between journeys", async () => {
    const folder = mkdtempSync(join(tmpdir(), "train-game-web-"));
    cpSync(browser.webDir, folder, { recursive: true });
    const { server, url } = await serve(folder, 0);
    const fresh = browser.newProfile();
    const other = await browser.launch(fresh);
    try {
      const page = await browser.openGame(other, url, { query: "trace=1&start=puzzle" });
      await cached(page);
      makeNextBuild(folder, "train-game-betweenjourneys0");
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (!registration.waiting) await new Promise((done) => setTimeout(done, 100));
      });
      // In the game the new build only waits.
      await browser.frames(page, 60);
      assert.equal(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), true);
      assert.ok(!page.lines.some((line) => /takes over/.test(line)), page.lines.join("\n"));

      // At the title the page starts again on the new build.
      const restarted = page.waitForNavigation({ timeout: 60000 });
      await page.goto(`${url}?trace=1&start=title`);
      await restarted;
      await browser.waitForFirstFrame(page);
      // The new build takes over only once the title is up with its art, and then starts the
      // page again: on a small, busy machine that took longer than half a minute.
      await page.waitForFunction(async () => (await caches.keys()).join() === "train-game-betweenjourneys0", { timeout: 120000, polling: 200 });
      await browser.waitForLine(page, /page: a new build takes over between journeys/);
      const css = await page.evaluate(() => fetch("page.css").then((response) => response.text()));
      assert.match(css, /the next build/);
    } finally {
      await other.close();
      browser.removeProfile(fresh);
      await stop(server);
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
