// The first game after the page opens is whole: every picture it shows is there, whether the
// rest of the art came late on a first visit, from the browser's copy on a reload, or from the
// offline copy with no server at all.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

// The mountain, the stop the first leg leads to: a tap on it starts the journey's first game.
const MOUNTAIN = { x: 295, y: 768 - 449 };
const A_GAME = /^\[[\d.]+\] scene Kemo(?!Choose)\w+Scene$/;

// Taps the first stop once all the art is in and says what the game it opens shows.
async function firstGame(page) {
  await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
  await browser.frames(page, 5);
  const from = page.lines.length;
  await new browser.Fingers(page).tap(MOUNTAIN.x, MOUNTAIN.y);
  await browser.waitForLine(page, A_GAME, { from });
  return browser.sceneDrawn(page, { from });
}

function assertWhole({ missing, black }) {
  assert.deepEqual(missing, [], "every picture of the game is there");
  assert.ok(black < 0.3, `${Math.round(black * 100)} % of the screen is black`);
}

describe("the first game", () => {
  let profile, chromium;
  before(async () => {
    profile = browser.newProfile();
    chromium = await browser.launch(profile);
  });
  after(async () => {
    await chromium?.close();
    browser.removeProfile(profile);
  });

  test("is whole on a first visit whose art arrives late, after a reload and offline", async () => {
    const { server, url } = await serve(browser.webDir, 0);
    let page;
    try {
      // A first visit on a slow line: the rest of the art comes long after the station has
      // started to decode the next stop's pictures ahead.
      let release;
      const late = new Promise((done) => (release = done));
      page = await browser.openGame(chromium, url, {
        allArt: false,
        before: async (p) => {
          await p.setRequestInterception(true);
          p.on("request", (request) => {
            if (browser.LATER_ART.test(request.url())) late.then(() => request.continue());
            else request.continue();
          });
        },
      });
      await browser.frames(page, 90);
      assert.ok((await page.evaluate(() => Module._train_game_pictures_decoded_ahead())) > 0, "the station decoded ahead meanwhile");
      release();
      assertWhole(await firstGame(page));
      await page.close();

      // Again: the art comes from the browser's copy at once.
      page = await browser.openGame(chromium, url, { allArt: false });
      assertWhole(await firstGame(page));
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((done) => setTimeout(done, 50));
      });
      await page.close();
    } finally {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    }

    // An offline start: the server is gone, everything comes from the offline copy.
    page = await browser.openGame(chromium, url, { allArt: false });
    assertWhole(await firstGame(page));
    await page.close();
  });
});
