// The game's words in the page: the fonts come after the first frame and never hold the game
// back, the large font for Chinese, Japanese and Korean only when a name needs it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

describe("words in the page", () => {
  let session;
  before(async () => {
    session = await browser.startSession();
  });
  after(() => browser.endSession(session));

  test("with no font to be had the game starts, says so and plays on; the large font is not asked for", async () => {
    const asked = [];
    const page = await browser.openGame(session.chromium, session.url, {
      before: async (opened) => {
        await opened.setRequestInterception(true);
        opened.on("request", (request) => {
          const path = new URL(request.url()).pathname;
          if (!path.startsWith("/fonts/")) return request.continue();
          asked.push(path);
          return request.abort("internetdisconnected");
        });
      },
    });
    await browser.waitForLine(page, /font DejaVuSans\.ttf could not be fetched.*draws its own letters/);
    const time = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((then) => Module._train_game_time() > then + 0.5, {}, time);
    assert.deepEqual(asked.sort(), ["/fonts/DejaVuSans-Bold.ttf", "/fonts/DejaVuSans.ttf"]);
    assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
    await page.close();
  });
});
