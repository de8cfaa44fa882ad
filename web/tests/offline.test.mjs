// After one visit the page plays with no network, from its service worker's cache; a new
// build replaces the cached one whole once no page of the old one is open.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

const ROUTE_MAP = ["trainGame/game_choose/game_choose_bg1.png", "trainGame/dress_up_trains/du_background.png"];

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
    const expected = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(browser.webDir, "sw.js"), "utf8"))[1]);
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
    writeFileSync(join(copy, "page.css"), readFileSync(join(copy, "page.css"), "utf8") + "\n/* the next build */\n");
    const sw = readFileSync(join(copy, "sw.js"), "utf8").replace(/train-game-[0-9a-f]+/, "train-game-nextbuild0000000");
    writeFileSync(join(copy, "sw.js"), sw);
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
});
