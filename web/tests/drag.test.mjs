// A second finger landing and lifting while the first drags a puzzle piece leaves the first
// finger's drag alone: the piece in the hand keeps following it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

const START_BUTTON = { x: 510, y: 768 - 98 };
const CORNER_PIECE = { x: 202, y: 768 - 384 };
const FAR_PIECE = { x: 822, y: 768 - 154 };
// The mountain, the stop the first leg leads to, on the hub's map.
const MOUNTAIN = { x: 295, y: 768 - 449 };

// The mean difference of two boxes of the same size, one from each screenshot.
function difference(a, atA, b, atB, half = { x: 60, y: 45 }) {
  let sum = 0;
  let count = 0;
  for (let dy = -half.y; dy < half.y; dy++) {
    for (let dx = -half.x; dx < half.x; dx++) {
      const pa = browser.pixelAt(a, atA.x + dx, atA.y + dy);
      const pb = browser.pixelAt(b, atB.x + dx, atB.y + dy);
      for (let c = 0; c < 3; c++) sum += Math.abs(pa[c] - pb[c]);
      count += 3;
    }
  }
  return sum / count;
}

// What of the touches so far reached the game, and what a listener of the game took.
const tally = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      ["began", "claimed", "moved", "movedToClaimant", "ended", "endedToClaimant"].map((name) => [
        name,
        Module.ccall("train_game_touches", "number", ["string"], [name]),
      ]),
    ),
  );

// A quick drag as a small child makes one: down, three moves over about 80 ms, up.
async function quickDrag(fingers, from, to) {
  await fingers.press(1, from.x, from.y);
  for (let step = 1; step <= 3; step++) {
    await new Promise((done) => setTimeout(done, 27));
    await fingers.move(1, from.x + ((to.x - from.x) * step) / 3, from.y + ((to.y - from.y) * step) / 3);
  }
  await fingers.lift(1);
}

// As a tablet's browser: a mobile viewport, touch emulated, its console's interventions heard.
async function asATablet(page) {
  const client = await page.createCDPSession();
  await client.send("Emulation.setDeviceMetricsOverride", { width: 1024, height: 768, deviceScaleFactor: 2, mobile: true });
  await client.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await client.send("Log.enable");
  client.on("Log.entryAdded", ({ entry }) => page.lines.push(`log: ${entry.text}`));
}

describe("two fingers", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("a second finger's touch does not break the first finger's drag", async () => {
    const page = await browser.openGame(chromium, url, { query: "trace=1&start=puzzle" });
    await browser.waitForLine(page, /scene KemoPuzzleScene$/);
    await browser.frames(page, 10);
    const fingers = new browser.Fingers(page);
    await fingers.tap(START_BUTTON.x, START_BUTTON.y);
    // The first-play finger shows the move twice before the pieces can be taken.
    const pressed = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((from) => Module._train_game_time() > from + 4, { timeout: 30000 }, pressed);

    await fingers.press(1, CORNER_PIECE.x, CORNER_PIECE.y);
    await browser.frames(page, 3);
    const first = { x: 350, y: 300 };
    await fingers.move(1, first.x, first.y);
    await browser.frames(page, 3);
    const held = await browser.screenshotPixels(page);

    // A second finger comes down on another piece and lifts again.
    await fingers.press(2, FAR_PIECE.x, FAR_PIECE.y);
    await browser.frames(page, 3);
    await fingers.lift(2);
    await browser.frames(page, 3);

    const second = { x: 600, y: 420 };
    await fingers.move(1, second.x, second.y);
    await browser.frames(page, 3);
    const moved = await browser.screenshotPixels(page);
    await fingers.lift(1);

    // The piece moved with the first finger: what was under it is now under it again.
    assert.ok(difference(held, first, moved, second) < 3, `the piece did not follow: ${difference(held, first, moved, second)}`);
    // And it left its last place (so the comparison above could fail).
    assert.ok(difference(held, first, moved, first) > 10, "the piece stayed where it was");
    await page.close();
  });

  // Each quick drag reaches the game whole: its begin taken by the game, every move and its
  // end delivered to what took it, no made-up mouse finger beside it; in the puzzle and,
  // after a back step out of it, in the next game; and the console never hears the page
  // trying to cancel a touch it may not.
  test("quick drags reach the game whole, also after a back step out of one game into the next", async () => {
    const page = await browser.openGame(chromium, url, { query: "trace=1&start=puzzle", before: asATablet });
    await browser.waitForLine(page, /scene KemoPuzzleScene$/);
    await browser.frames(page, 10);
    const fingers = new browser.Fingers(page);
    await fingers.tap(START_BUTTON.x, START_BUTTON.y);
    const pressed = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((from) => Module._train_game_time() > from + 4, { timeout: 30000 }, pressed);

    const drags = async (count, from, to, claimed) => {
      for (let i = 0; i < count; i++) {
        const before = await tally(page);
        await quickDrag(fingers, from, to);
        await browser.frames(page, 3);
        const after = await tally(page);
        const reached = Object.fromEntries(Object.keys(after).map((name) => [name, after[name] - before[name]]));
        const whole = { began: 1, moved: 3, ended: 1 };
        if (claimed) Object.assign(whole, { claimed: 1, movedToClaimant: 3, endedToClaimant: 1 });
        for (const [name, expected] of Object.entries(whole)) assert.equal(reached[name], expected, `drag ${i}: ${JSON.stringify(reached)}`);
        if (!claimed) assert.equal(reached.began, 1, `drag ${i}: one finger only: ${JSON.stringify(reached)}`);
      }
    };
    // The puzzle takes each drag of a piece (dropped far from its place, it goes back).
    await drags(8, CORNER_PIECE, { x: 520, y: 380 }, true);

    // A touch the browser would not let be cancelled (one landing during a fling), with the
    // made-up mouse events a browser sends after such a tap: one finger in the game, not two.
    const before = await tally(page);
    const at = await browser.pagePoint(page, 600, 500);
    await page.evaluate(({ x, y }) => {
      const canvas = document.getElementById("canvas");
      const touch = (type) => {
        const point = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
        const ended = type === "touchend";
        canvas.dispatchEvent(
          new TouchEvent(type, { bubbles: true, cancelable: false, touches: ended ? [] : [point], changedTouches: [point] }),
        );
      };
      touch("touchstart");
      touch("touchend");
      const fromTouch = new InputDeviceCapabilities({ firesTouchEvents: true });
      for (const type of ["mousemove", "mousedown", "mouseup"])
        canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, buttons: type === "mousedown" ? 1 : 0, sourceCapabilities: fromTouch }));
    }, at);
    await browser.frames(page, 3);
    const after = await tally(page);
    assert.equal(after.began - before.began, 1, "one finger");
    assert.equal(after.ended - before.ended, 1);

    const left = page.lines.length;
    await page.evaluate(() => history.back());
    await browser.waitForLine(page, /scene KemoChooseScene$/, { from: left });
    await browser.frames(page, 10);
    await fingers.tap(523, 768 - 595); // the house: the stop after the puzzle left by its back step
    await browser.waitForLine(page, /scene Kemo(?!Choose)\w+Scene$/, { from: left });
    await browser.frames(page, 30);
    await drags(6, { x: 300, y: 300 }, { x: 700, y: 420 }, false);
    assert.ok(!page.lines.some((line) => /Ignored attempt to cancel/.test(line)), page.lines.filter((line) => /Ignored/.test(line)).join("\n"));
    await page.close();
  });

  // The puzzle as a child meets it: the journey's first stop on a first visit, reached by a tap
  // on the map while the rest of the art came late. The clock stands at a moment whose draw
  // puts the puzzle first.
  test("quick drags reach the puzzle whole when it is the first stop reached through the hub", async () => {
    let release;
    const late = new Promise((done) => (release = done));
    const page = await browser.openGame(chromium, url, {
      allArt: false,
      before: async (p) => {
        await asATablet(p);
        // The order of the stops is drawn from the clock's whole seconds.
        await p.evaluateOnNewDocument(() => {
          Date.now = () => 1800000010500;
        });
        await p.setRequestInterception(true);
        p.on("request", (request) => {
          if (browser.LATER_ART.test(request.url())) late.then(() => request.continue());
          else request.continue();
        });
      },
    });
    assert.ok(page.lines.some((line) => /basicNumArr = 2,/.test(line)), "the fixed clock draws the puzzle first");
    await browser.frames(page, 90);
    release();
    await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
    const fingers = new browser.Fingers(page);
    const from = page.lines.length;
    await fingers.tap(MOUNTAIN.x, MOUNTAIN.y);
    await browser.waitForLine(page, /scene KemoPuzzleScene$/, { from });
    const { missing } = await browser.sceneDrawn(page, { from });
    assert.deepEqual(missing, []);
    await fingers.tap(START_BUTTON.x, START_BUTTON.y);
    const pressed = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((at) => Module._train_game_time() > at + 4, { timeout: 30000 }, pressed);
    for (let i = 0; i < 20; i++) {
      const before = await tally(page);
      await quickDrag(fingers, CORNER_PIECE, { x: 520, y: 380 });
      await browser.frames(page, 3);
      const after = await tally(page);
      const reached = Object.fromEntries(Object.keys(after).map((name) => [name, after[name] - before[name]]));
      assert.deepEqual(reached, { began: 1, claimed: 1, moved: 3, movedToClaimant: 3, ended: 1, endedToClaimant: 1 }, `drag ${i}`);
    }
    await page.close();
  });
});
