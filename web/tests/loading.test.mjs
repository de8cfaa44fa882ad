// Before the game: the loading screen fills as the hub's art arrives, and a browser that
// cannot run the game says why instead of showing a blank page.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

describe("loading", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("the loading screen shows the art arriving, then gives way to the game", async () => {
    const page = await chromium.newPage();
    const client = await page.createCDPSession();
    // A slow line, about 2 MB a second, so the loading takes a few seconds.
    await client.send("Network.emulateNetworkConditions", {
      offline: false,
      latency: 20,
      downloadThroughput: 2000000,
      uploadThroughput: 1000000,
    });
    await page.goto(url);
    const seen = new Set();
    for (;;) {
      const state = await page.evaluate(() => ({
        loading: !document.getElementById("loading").hidden,
        width: parseFloat(document.getElementById("progress").style.width) || 0,
        firstFrame: window.trainGame.firstFrameMs !== null,
      }));
      if (state.loading) seen.add(Math.round(state.width / 10));
      if (state.firstFrame) break;
      await new Promise((done) => setTimeout(done, 100));
    }
    // The bar was seen part-way, not only empty and full.
    assert.ok([...seen].some((tenth) => tenth > 0 && tenth < 10), `widths seen: ${[...seen].join(", ")}`);
    await page.waitForFunction(() => document.getElementById("loading").hidden);
    await page.close();
  });

  for (const [what, take, says] of [
    ["WebAssembly", () => delete window.WebAssembly, /no WebAssembly/],
    [
      "WebGL",
      () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
        };
      },
      /WebGL is switched off or missing/,
    ],
  ]) {
    test(`a browser without ${what} is told so`, async () => {
      const page = await chromium.newPage();
      await page.evaluateOnNewDocument(take);
      await page.goto(url);
      const message = await page.$eval("#message", (element) => ({ hidden: element.hidden, text: element.textContent }));
      assert.equal(message.hidden, false);
      assert.match(message.text, says);
      assert.equal(await page.evaluate(() => document.querySelectorAll("script[src]").length), 1, "the game was not loaded");
      await page.close();
    });
  }
});
