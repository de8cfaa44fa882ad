// A child's fingers on the page: taps reach the game as touches at the right place whatever
// the screen's shape, the back key comes home, and the page itself never scrolls or zooms.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The mountain, the stop the first leg leads to, animated on the map at the journey's start.
const MOUNTAIN = { x: 295, y: 768 - 449 };
const A_GAME = /^\[[\d.]+\] scene Kemo(?!Choose)\w+Scene$/;
const THE_HUB = /^\[[\d.]+\] scene KemoChooseScene$/;

describe("fingers", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  // Landscape and portrait screens of tablets and phones, and the test's own 4:3.
  const screens = [
    { width: 1024, height: 768 },
    { width: 1280, height: 600 },
    { width: 600, height: 960 },
  ];
  for (const screen of screens) {
    test(`on a ${screen.width}x${screen.height} screen the game is 4:3 and a tap on the landmark starts its game`, async () => {
      const page = await browser.openGame(chromium, url, {
        before: (p) => p.setViewport({ ...screen, hasTouch: true }),
      });
      const box = await page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
      assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, JSON.stringify(box));
      // It fills the screen one way and is centred the other.
      assert.ok(Math.abs(box.width - screen.width) < 1 || Math.abs(box.height - screen.height) < 1, JSON.stringify(box));
      assert.ok(Math.abs(box.left * 2 + box.width - screen.width) < 1, JSON.stringify(box));
      assert.ok(Math.abs(box.top * 2 + box.height - screen.height) < 1, JSON.stringify(box));

      const fingers = new browser.Fingers(page);
      await fingers.tap(MOUNTAIN.x, MOUNTAIN.y);
      const started = await browser.waitForLine(page, A_GAME);
      // The game it opens is whole on every screen.
      const { missing, black } = await browser.sceneDrawn(page);
      assert.deepEqual(missing, []);
      assert.ok(black < 0.3, `${Math.round(black * 100)} % of the game is black`);
      // The back key leads home.
      await page.keyboard.press("Escape");
      await browser.waitForLine(page, THE_HUB, { from: started });
      await page.close();
    });
  }

  test("turning the tablet keeps the game 4:3 and taps still land where they are aimed", async () => {
    const page = await browser.openGame(chromium, url, {
      before: (p) => p.setViewport({ width: 960, height: 600, hasTouch: true }),
    });
    await page.setViewport({ width: 600, height: 960, hasTouch: true });
    await browser.frames(page, 5);
    const box = await page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width - 600) < 1 && Math.abs(box.height - 450) < 1, JSON.stringify(box));
    await new browser.Fingers(page).tap(MOUNTAIN.x, MOUNTAIN.y);
    await browser.waitForLine(page, A_GAME);
    await page.close();
  });

  // Escape, Backspace and the platform's back (the browser's own back, as on Android) lead
  // home from a game; any other key reaches no scene.
  for (const [name, back] of [
    ["Escape", (page) => page.keyboard.press("Escape")],
    ["Backspace", (page) => page.keyboard.press("Backspace")],
    ["the browser's back", (page) => page.evaluate(() => history.back())],
  ]) {
    test(`in a game, a letter key does nothing and ${name} comes home`, async () => {
      const page = await browser.openGame(chromium, url);
      await new browser.Fingers(page).tap(MOUNTAIN.x, MOUNTAIN.y);
      const started = await browser.waitForLine(page, A_GAME);
      for (const key of ["a", "Enter", " ", "ArrowLeft"]) await page.keyboard.press(key);
      await browser.frames(page, 20);
      assert.ok(!page.lines.slice(started).some((line) => THE_HUB.test(line)), page.lines.join("\n"));
      await back(page);
      await browser.waitForLine(page, THE_HUB, { from: started });
      await page.close();
    });
  }

  test("a mouse click works as a finger, for a parent at a laptop", async () => {
    const page = await browser.openGame(chromium, url);
    const point = await browser.pagePoint(page, MOUNTAIN.x, MOUNTAIN.y);
    await page.mouse.click(point.x, point.y);
    await browser.waitForLine(page, A_GAME);
    await page.close();
  });

  test("a tap beside the landmark starts nothing", async () => {
    const page = await browser.openGame(chromium, url);
    await new browser.Fingers(page).tap(MOUNTAIN.x + 200, MOUNTAIN.y + 120);
    await browser.frames(page, 20);
    assert.ok(!page.lines.some((line) => A_GAME.test(line)), page.lines.join("\n"));
    await page.close();
  });

  test("the page does not scroll, zoom or select under a dragging finger", async () => {
    const page = await browser.openGame(chromium, url);
    const fingers = new browser.Fingers(page);
    await fingers.press(1, 500, 700);
    for (let y = 650; y >= 100; y -= 50) await fingers.move(1, 500, y);
    await fingers.lift(1);
    // Two fingers spreading apart, as for a pinch.
    await fingers.press(1, 400, 400);
    await fingers.press(2, 600, 400);
    await fingers.move(1, 200, 400);
    await fingers.move(2, 800, 400);
    await fingers.lift(2);
    await fingers.lift(1);
    await browser.frames(page, 5);
    const state = await page.evaluate(() => ({
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      zoom: window.visualViewport.scale,
      selected: String(window.getSelection()),
      touchAction: getComputedStyle(document.body).touchAction,
      userSelect: getComputedStyle(document.body).userSelect,
    }));
    assert.deepEqual(state, { scrollX: 0, scrollY: 0, zoom: 1, selected: "", touchAction: "none", userSelect: "none" });
    await page.close();
  });

  test("the first tap unlocks the sound and asks for full screen", async () => {
    const page = await browser.openGame(chromium, url);
    assert.equal(await page.evaluate(() => !!document.fullscreenElement), false);
    await new browser.Fingers(page).tap(900, 700);
    // (Headless chromium may start the sound unlocked; a tablet's browser does not.)
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running" && !!document.fullscreenElement, {
      timeout: 5000,
    });
    await page.close();
  });

  // On the hub a page's back step ends nothing: an installed app has no reload button, so a
  // child would be stuck. The hub goes on and a tap still starts a game.
  test("on the hub, Escape, Backspace and the browser's back end nothing", async () => {
    const page = await browser.openGame(chromium, url);
    const hub = await browser.waitForLine(page, THE_HUB);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Backspace");
    await page.evaluate(() => history.back());
    await browser.frames(page, 30);
    assert.ok(!page.lines.some((line) => /the game has ended/.test(line)), page.lines.join("\n"));
    assert.equal(await page.$eval("#message", (message) => message.hidden), true);
    await new browser.Fingers(page).tap(MOUNTAIN.x, MOUNTAIN.y);
    await browser.waitForLine(page, A_GAME, { from: hub });
    await page.close();
  });
});
