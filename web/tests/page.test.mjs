// The page in a real browser: it loads, the game draws the route map, and its trace reaches
// the browser's console.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The route map's picture and its frame, as the hub lays them over the whole screen.
const ROUTE_MAP = ["trainGame/game_choose/game_choose_bg1.png", "trainGame/dress_up_trains/du_background.png"];

describe("the page", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("draws the route map of the hub", async () => {
    const page = await browser.openGame(chromium, url);
    await browser.waitForLine(page, /scene KemoChooseScene/);
    await browser.frames(page, 10);
    const pixels = await browser.screenshotPixels(page);
    assert.equal(pixels.width, 1024);
    assert.equal(pixels.height, 768);
    // Most of the screen is the map itself; the landmarks, the trains and Vesk cover the rest.
    const map = await browser.picturesOver(page, ROUTE_MAP);
    const alike = browser.shareAlike(pixels, map);
    assert.ok(alike > 0.7, `the screen is the route map in ${alike} of its pixels`);
    // Another screen of the hub (the carriage) is not mistaken for it.
    const carriage = await browser.picturesOver(page, ["trainGame/game_choose/game_choose_bg.png"]);
    assert.ok(browser.shareAlike(pixels, carriage) < 0.3);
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
