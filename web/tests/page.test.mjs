// The page in a real browser: it loads, the game draws the route map, and its trace reaches
// the browser's console.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

const MAP_GREEN = [165, 214, 111];
const FRAME_BROWN = [109, 76, 65];
const MOUNTAIN_GREY = [120, 144, 156];

describe("the page", () => {
  let server, url, profile, chromium;
  before(async () => {
    ({ server, url } = await browser.startServer());
    profile = browser.newProfile();
    chromium = await browser.launch(profile);
  });
  after(async () => {
    await chromium?.close();
    server?.close();
    browser.removeProfile(profile);
  });

  test("draws the route map of the hub", async () => {
    const page = await browser.openGame(chromium, url);
    await browser.waitForLine(page, /scene KemoChooseScene/);
    await browser.frames(page, 10);
    const pixels = await browser.screenshotPixels(page);
    assert.equal(pixels.width, 1024);
    assert.equal(pixels.height, 768);
    // The map's meadow fills most of the screen inside its brown frame, the mountain on it.
    const meadow = browser.shareOfColour(pixels, MAP_GREEN, { box: { left: 40, top: 40, right: 984, bottom: 728 } });
    assert.ok(meadow > 0.6, `the meadow covers ${meadow} of the map`);
    const frame = browser.shareOfColour(pixels, FRAME_BROWN, { box: { left: 0, top: 740, right: 1024, bottom: 768 } });
    assert.ok(frame > 0.9, `the frame covers ${frame} of the bottom strip`);
    const mountain = browser.shareOfColour(pixels, MOUNTAIN_GREY, { box: { left: 250, top: 290, right: 330, bottom: 345 } });
    assert.ok(mountain > 0.3, `the mountain covers ${mountain} of its place`);
    assert.ok(!(await page.$eval("#loading", (loading) => loading.hidden === false)), "the loading screen is gone");
    await page.close();
  });

  test("passes the address's trace switch to the game, whose lines reach the console", async () => {
    const traced = await browser.openGame(chromium, url, { query: "trace=1" });
    await browser.waitForLine(traced, /^\[\d+\.\d{3}\] scene KemoChooseScene$/);
    await traced.close();
    const quiet = await browser.openGame(chromium, url, { query: "" });
    await browser.frames(quiet, 10);
    assert.ok(!quiet.lines.some((line) => /scene KemoChooseScene/.test(line)), quiet.lines.join("\n"));
    await quiet.close();
  });
});
