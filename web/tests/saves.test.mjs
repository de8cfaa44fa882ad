// The saved progress lives in the browser: coins earned are still there after a reload and
// after the browser has been closed and started again on the same profile. Where storage is
// refused the game still plays and the page says that progress will not be kept.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The results screen of a whole journey, as the last stop hands it over: it awards the
// journey's coins and adds them to the saved money.
const JOURNEY_RESULTS = "trace=1&start=results&set=sceneNum=20&set=moneySum=250";
const money = (page) => page.evaluate(() => Module._train_game_money());

// Waits for the results to pay out and for the browser to have kept the write.
async function earnCoins(chromium, url) {
  const page = await browser.openGame(chromium, url, { query: JOURNEY_RESULTS });
  await page.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
  const earned = await money(page);
  await page.waitForFunction(() => !Module.savesPending());
  return { page, earned };
}

describe("saved progress", () => {
  let server, url;
  before(async () => {
    ({ server, url } = await browser.startServer());
  });
  after(() => server?.close());

  test("is kept across a reload and a restart of the browser on the same profile", async () => {
    const profile = browser.newProfile();
    try {
      let chromium = await browser.launch(profile);
      const { page, earned } = await earnCoins(chromium, url);
      assert.ok(earned > 0);

      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      assert.equal(await money(page), earned, "after a reload");
      await chromium.close();

      chromium = await browser.launch(profile);
      const again = await browser.openGame(chromium, url);
      assert.equal(await money(again), earned, "after a restart");
      // A second journey adds to the coins kept, it does not start from nothing.
      await again.goto(`${url}?${JOURNEY_RESULTS}`);
      await again.waitForFunction((before) => Module._train_game_money() > before, { timeout: 30000 }, earned);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  test("a first-play flag is kept across a reload: the puzzle's finger shows the move only once", async () => {
    const profile = browser.newProfile();
    const flag = (page) => page.evaluate(() => Module.ccall("train_game_saved_number", "number", ["string"], ["puzzleFirst"]));
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url, { query: "trace=1&start=puzzle" });
      assert.equal(await flag(page), 0);
      await browser.frames(page, 10);
      await new browser.Fingers(page).tap(510, 768 - 98); // the start button
      // The finger shows the move twice, then the flag is saved.
      await page.waitForFunction(
        () => Module.ccall("train_game_saved_number", "number", ["string"], ["puzzleFirst"]) === 1,
        { timeout: 30000 },
      );
      await page.waitForFunction(() => !Module.savesPending());
      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      assert.equal(await flag(page), 1, "after a reload");
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  test("a fresh profile starts with no coins and no notice", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url);
      assert.equal(await money(page), 0);
      assert.equal(await page.$eval("#notice", (notice) => notice.hidden), true);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  for (const [how, refuse] of [
    ["with no IndexedDB at all", () => delete window.indexedDB],
    [
      "with IndexedDB refusing to open",
      () => {
        IDBFactory.prototype.open = function () {
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        };
      },
    ],
  ]) {
    test(`refused ${how}, the game still plays and the page says progress is not kept`, async () => {
      const profile = browser.newProfile();
      try {
        const chromium = await browser.launch(profile);
        const page = await browser.openGame(chromium, url, {
          query: JOURNEY_RESULTS,
          before: (p) => p.evaluateOnNewDocument(refuse),
        });
        await page.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
        const notice = await page.$eval("#notice", (element) => ({ hidden: element.hidden, text: element.textContent }));
        assert.equal(notice.hidden, false);
        assert.match(notice.text, /not keep progress/);
        assert.ok(page.lines.some((line) => /saves: the browser keeps no progress here/.test(line)), page.lines.join("\n"));
        assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
        await chromium.close();
      } finally {
        browser.removeProfile(profile);
      }
    });
  }
});
