// A simulated child plays one whole journey in the page through real touches, and the coins
// it earned are still there after a reload. The game's clock runs four times as fast: the same
// journey, the same rules checked, in a quarter of the time.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

describe("a whole journey in the browser", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("played perfectly, keeps its coins across a reload", { timeout: 600000 }, async () => {
    const page = await browser.openGame(chromium, url, { query: "autoplay=perfect,speed=4&trace=1" });
    // Half a minute or so: five stops, their results and the journey's.
    const done = await browser.waitForLine(page, /autoplay .*(done: |failed: )/, { timeout: 480000 });
    const verdict = page.lines[done];
    assert.match(verdict, /done: /, verdict);
    const saved = /saved money 0 -> (\d+)/.exec(verdict);
    assert.ok(saved, verdict);
    const coins = Number(saved[1]);
    assert.ok(coins > 0, verdict);
    for (const stop of ["KemoEnergyScene", "KemoFindBagScene", "KemoFindChairScene", "KemoFindFoodScene", "KemoPuzzleScene"])
      assert.ok(page.lines.some((line) => line.endsWith(`scene ${stop}`)), `the journey went through ${stop}`);
    assert.equal(await page.evaluate(() => Module._train_game_money()), coins);
    await page.waitForFunction(() => !Module.savesPending());

    await page.goto(`${url}?trace=1`);
    await browser.waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => Module._train_game_money()), coins, "after the reload");
    await page.close();
  });
});
