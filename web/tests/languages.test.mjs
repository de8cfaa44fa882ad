// The page speaks the first of the browser's languages that the game has words for, looking
// down the browser's whole list, as a device's own settings order them.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

describe("the device's language in the page", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("a browser that wants German, then Canadian French, then English plays in French", async () => {
    const page = await browser.openGame(chromium, url, {
      allArt: false,
      before: (p) =>
        p.evaluateOnNewDocument(() => {
          const wanted = ["de-DE", "fr-CA", "en-US"];
          Object.defineProperty(navigator, "languages", { get: () => wanted });
          Object.defineProperty(navigator, "language", { get: () => wanted[0] });
        }),
    });
    const language = await page.evaluate(() => Module.ccall("train_game_device_language", "string", [], []));
    assert.equal(language, "fr");
    await page.close();
  });
});
