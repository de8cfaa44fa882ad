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

  // Holds every request the page makes but those `passes` lets through, until released.
  async function holdRequests(page, passes) {
    const held = [];
    let releasing = false;
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (releasing || passes(new URL(request.url()).pathname)) request.continue();
      else held.push(request);
    });
    return {
      held,
      release() {
        releasing = true;
        for (const request of held.splice(0)) request.continue();
      },
    };
  }

  // The loading screen's train, red on the sky, in the middle of the screen.
  const TRAIN_RED = [214, 56, 51];
  async function trainShown(page) {
    const pixels = await browser.screenshotPixels(page);
    return browser.shareOfColour(pixels, TRAIN_RED, { tolerance: 40, box: { left: 312, top: 230, right: 712, bottom: 460 } });
  }

  test("the loading screen's train is painted from the page alone, before the game's code arrives", async () => {
    const page = await chromium.newPage();
    // Nothing but the page, its style and its script: no picture, no code, no art.
    const line = await holdRequests(page, (path) => path === "/" || path === "/page.css" || path === "/page.js");
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => document.getElementById("loading") && window.trainGame);
    const share = await trainShown(page);
    assert.ok(share > 0.02, `share of the train's red in the middle: ${share}`);
    line.release();
    await browser.waitForFirstFrame(page);
    await page.close();
  });

  test("the bar waits for the game's code as well as its first art", async () => {
    const page = await chromium.newPage();
    const line = await holdRequests(page, (path) => path !== "/train-game.wasm");
    let artArrived = false;
    page.on("requestfinished", (request) => {
      if (request.url().endsWith("/art-first.data")) artArrived = true;
    });
    await page.goto(url);
    const deadline = Date.now() + 30000;
    while (!artArrived) {
      assert.ok(Date.now() < deadline, "the first art arrived");
      await new Promise((done) => setTimeout(done, 50));
    }
    await browser.frames(page, 3);
    const width = await page.evaluate(() => parseFloat(document.getElementById("progress").style.width) || 0);
    // The art is there, the code is not: part-way, by the share the code's bytes hold.
    assert.ok(width > 5 && width < 90, `bar at ${width}% with the art there and the code held`);
    line.release();
    await browser.waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => document.getElementById("progress").style.width), "100%");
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
