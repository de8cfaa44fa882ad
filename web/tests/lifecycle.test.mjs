// Hiding the page (another tab, another app) runs the game's background step: music paused,
// the clock standing still. Showing it again runs the foreground step.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

const gameState = (page) =>
  page.evaluate(() => ({
    visible: document.visibilityState,
    music: Module._train_game_music_playing(),
    time: Module._train_game_time(),
  }));

describe("hiding the page", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("pauses the music and the clock, and showing it resumes both", async () => {
    const page = await browser.openGame(chromium, url);
    await page.waitForFunction(() => Module._train_game_music_playing() === 1, { timeout: 10000 });

    const other = await chromium.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden");
    const hidden = await gameState(page);
    assert.equal(hidden.music, 0, "the music is paused");
    // A while away: the browser may run a late frame, but the game's clock stays put.
    await new Promise((done) => setTimeout(done, 1000));
    const later = await gameState(page);
    assert.equal(later.music, 0);
    assert.ok(later.time - hidden.time < 0.3, `the clock ran on by ${later.time - hidden.time} s`);

    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "visible");
    await browser.frames(page, 30);
    const shown = await gameState(page);
    assert.equal(shown.music, 1, "the music plays again");
    assert.ok(shown.time > later.time, "the clock runs again");
    await other.close();
    await page.close();
  });
});
