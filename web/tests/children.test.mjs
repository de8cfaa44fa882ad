// Brothers and sisters in the browser: each child's store is kept in IndexedDB beside the
// first child's, so after a reload the picker asks who plays and each child finds its own
// coins and first plays again.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

const JOURNEY_RESULTS = "trace=1&start=results&set=sceneNum=20&set=moneySum=250";
const money = (page) => page.evaluate(() => Module._train_game_money());
const flag = (page, key) => page.evaluate((name) => Module.ccall("train_game_saved_number", "number", ["string"], [name]), key);
const kept = (page) => page.waitForFunction(() => !Module.savesPending());

// The second of two cards, in design points from the top left: the cards are 220 wide with
// 30 between them, centred, their middle 335 points above the bottom.
const SECOND_CARD = { x: 637, y: 768 - 335 };
const FIRST_CARD = { x: 387, y: 768 - 335 };

describe("two children in the page", () => {
  let server, url;
  before(async () => {
    ({ server, url } = await browser.startServer());
  });
  after(() => server?.close());

  test("each child's coins and first plays are kept apart across reloads", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      // A journey's coins, from a try of the results screen on its scratch store, given to the
      // first child as a parent's backup would; then a sister is added.
      const tried = await browser.openGame(chromium, url, { query: JOURNEY_RESULTS });
      await tried.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
      const earned = await money(tried);
      const store = await tried.evaluate(() => btoa(String.fromCharCode(...FS.readFile("/try/dataset.dat"))));
      await tried.close();
      const backup = JSON.stringify({ kind: "train-journey-progress", version: 1, files: { "dataset.dat": store } });
      const page = await browser.openGame(chromium, url);
      const restarted = page.waitForNavigation();
      assert.equal(await page.evaluate((text) => window.trainGame.restore(text), backup), null);
      await restarted;
      await browser.waitForFirstFrame(page);
      assert.equal(await money(page), earned);
      assert.equal(await page.evaluate(() => Module._train_game_add_child()), 2);
      await kept(page);

      // After a reload the picker asks; the sister starts with nothing and plays the hub's
      // first-play finger, which is saved in her store.
      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
      await browser.waitForLine(page, /scene KemoProfileScene/);
      const fingers = new browser.Fingers(page);
      await fingers.tap(SECOND_CARD.x, SECOND_CARD.y);
      await page.waitForFunction(() => Module._train_game_playing_child() === 2, { timeout: 30000 });
      assert.equal(await money(page), 0, "the sister's coins");
      await page.waitForFunction(
        () => Module.ccall("train_game_saved_number", "number", ["string"], ["chooseShou1First"]) === 1,
        { timeout: 40000 },
      );
      await kept(page);

      // Reloaded again: the first child has its coins and has not seen the finger yet.
      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
      await browser.waitForLine(page, /scene KemoProfileScene/);
      await new browser.Fingers(page).tap(FIRST_CARD.x, FIRST_CARD.y);
      await browser.waitForLine(page, /scene KemoChooseScene/);
      assert.equal(await page.evaluate(() => Module._train_game_playing_child()), 1);
      assert.equal(await money(page), earned, "the first child's coins");
      assert.equal(await flag(page, "chooseShou1First"), 0, "the first child's first play");
      assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });
});
