// The game's words in the page: the fonts come after the first frame and never hold the game
// back, the large font for Chinese, Japanese and Korean only when a name needs it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

describe("words in the page", () => {
  let session;
  before(async () => {
    session = await browser.startSession();
  });
  after(() => browser.endSession(session));

  test("with no font to be had the game starts, says so and plays on", async () => {
    const page = await browser.openGame(session.chromium, session.url, {
      before: async (opened) => {
        await opened.setRequestInterception(true);
        opened.on("request", (request) =>
          new URL(request.url()).pathname.startsWith("/fonts/") ? request.abort("internetdisconnected") : request.continue(),
        );
      },
    });
    await browser.waitForLine(page, /font DejaVuSans\.ttf could not be fetched.*draws its own letters/);
    const time = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((then) => Module._train_game_time() > then + 0.5, {}, time);
    assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
    await page.close();
  });

  test("a first visit is sent the trimmed font after its first frame, and not the large one", async () => {
    const served = [];
    const { server, url } = await serve(browser.webDir, 0, (line, entry) => served.push(entry));
    const profile = browser.newProfile();
    const chromium = await browser.launch(profile);
    try {
      const page = await browser.openGame(chromium, url);
      await page.waitForFunction(() => window.trainGame.fonts.includes("DejaVuSans.ttf"), { timeout: 30000 });
      const fonts = served.filter((entry) => entry.path.startsWith("/fonts/") && entry.status === 200);
      assert.deepEqual(fonts.map((entry) => entry.path), ["/fonts/DejaVuSans.ttf"]);
      // Asked for once the first frame was on the screen: it never stood in its way.
      const asked = await page.evaluate(() => ({
        font: performance.getEntriesByType("resource").find((entry) => /\/fonts\/DejaVuSans\.ttf$/.test(entry.name)).startTime,
        firstFrame: window.trainGame.firstFrameAt,
      }));
      assert.ok(asked.font >= asked.firstFrame, JSON.stringify(asked));
      assert.ok((await page.evaluate(() => FS.readdir("/fonts"))).includes("DejaVuSans.ttf"));
    } finally {
      await chromium.close();
      server.close();
      browser.removeProfile(profile);
    }
  });
});
