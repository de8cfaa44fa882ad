// A second finger landing and lifting while the first drags a puzzle piece leaves the first
// finger's drag alone: the piece in the hand keeps following it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

const START_BUTTON = { x: 510, y: 768 - 98 };
const CORNER_PIECE = { x: 202, y: 768 - 384 };
const FAR_PIECE = { x: 822, y: 768 - 154 };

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
});
