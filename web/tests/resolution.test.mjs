// On a dense screen the page draws at most 1.5 times the game's design size and less while
// the device falls behind; whatever the canvas holds, a finger lands on the design point it
// is aimed at.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// Points whose place on a 1024 by 768 page is a whole pixel, corners and middle.
const POINTS = [
  { x: 1, y: 1 },
  { x: 512, y: 384 },
  { x: 1000, y: 700 },
  { x: 37, y: 741 },
];

describe("the drawing resolution", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("at a pixel ratio of 2 the canvas is capped, each step is drawn, and taps stay exact", async () => {
    const page = await browser.openGame(chromium, url, {
      before: (p) => p.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true }),
    });
    await browser.frames(page, 3);
    const fingers = new browser.Fingers(page);
    for (const [step, width, height] of [
      [0, 1536, 1152],
      [1, 1280, 960],
      [2, 1024, 768],
      [0, 1536, 1152],
    ]) {
      // Chosen and read back in one go: the page may pick another step by itself later.
      const canvas = await page.evaluate((chosen) => {
        Module._train_game_set_drawing_step(chosen);
        const element = document.getElementById("canvas");
        return { width: element.width, height: element.height, step: Module._train_game_drawing_step() };
      }, step);
      assert.deepEqual(canvas, { width, height, step }, `step ${step}`);
      for (const point of POINTS) {
        // The game takes a finger in its next frame, which may come after the browser has
        // answered that the touch was sent.
        await fingers.tap(point.x, point.y);
        const landed = await page.evaluate(() => [Module._train_game_last_touch_x(), Module._train_game_last_touch_y()]);
        // The page's y grows downwards, the game's upwards from the bottom.
        assert.ok(Math.abs(landed[0] - point.x) < 0.01 && Math.abs(landed[1] - (768 - point.y)) < 0.01,
          `step ${step}: aimed at ${JSON.stringify(point)}, landed at ${landed}`);
      }
    }
    await page.close();
  });

  test("a finger that lands in the frame the resolution changes lands where it was aimed", async () => {
    const page = await browser.openGame(chromium, url, {
      before: (p) => p.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true }),
    });
    await browser.frames(page, 3);
    for (const [from, to] of [
      [0, 1],
      [2, 0],
    ]) {
      await page.evaluate((step) => Module._train_game_set_drawing_step(step), from);
      await browser.frames(page, 2);
      const { x, y } = await browser.pagePoint(page, 512, 384);
      // All before the game's next frame: the finger goes down, the page changes its
      // resolution, the finger comes up.
      await page.evaluate(
        (clientX, clientY, step) => {
          const canvas = document.getElementById("canvas");
          const touch = new Touch({ identifier: 7, target: canvas, clientX, clientY });
          const send = (type, touches) =>
            canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [touch] }));
          send("touchstart", [touch]);
          Module._train_game_set_drawing_step(step);
          send("touchend", []);
        },
        x,
        y,
        to,
      );
      await browser.frames(page, 3);
      const landed = await page.evaluate(() => [Module._train_game_last_touch_x(), Module._train_game_last_touch_y()]);
      assert.ok(Math.abs(landed[0] - 512) < 0.01 && Math.abs(landed[1] - 384) < 0.01, `step ${from} to ${to}: landed at ${landed}`);
    }
    await page.close();
  });

  test("an ordinary screen keeps its own pixels", async () => {
    const page = await browser.openGame(chromium, url);
    const canvas = await page.evaluate(() => {
      const sizes = [];
      for (const step of [0, 2]) {
        Module._train_game_set_drawing_step(step);
        sizes.push(`${document.getElementById("canvas").width}x${document.getElementById("canvas").height}`);
      }
      return sizes;
    });
    assert.deepEqual(canvas, ["1024x768", "1024x768"]);
    await page.close();
  });
});
