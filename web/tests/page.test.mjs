// The page in a real browser: it loads, the game draws the route map, and its trace reaches
// the browser's console.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The route map's picture and its frame, as the hub lays them over the whole screen.
const ROUTE_MAP = ["trainGame/game_choose/game_choose_bg1.png", "trainGame/dress_up_trains/du_background.png"];

// Opens the game with the rest of the art held back at the server's door until released.
async function openWithArtHeld(chromium, url) {
  let release;
  const held = new Promise((done) => (release = done));
  const page = await browser.openGame(chromium, url, {
    allArt: false,
    before: async (p) => {
      // From the server, not from an offline copy an earlier test left in this profile.
      const client = await p.createCDPSession();
      await client.send("Network.enable");
      await client.send("Network.setBypassServiceWorker", { bypass: true });
      await p.setRequestInterception(true);
      p.on("request", (request) => {
        if (browser.LATER_ART.test(request.url())) held.then(() => request.continue());
        else request.continue();
      });
    },
  });
  return { page, release };
}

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

  test("the browser decodes the sounds of the scene to come before they play", async () => {
    // A try of the hub has all the art from the start.
    const page = await browser.openGame(chromium, url, { query: "trace=1&start=hub", allArt: false });
    // The station's voices and the shared effects, over thirty, as the hub opens, one at a time:
    // each comes back as a copy on the main thread, and thirty at once would hold a frame.
    const mostAtOnce = await page.evaluate(
      () =>
        new Promise((done, failed) => {
          let most = 0;
          const until = performance.now() + 60000;
          const look = () => {
            most = Math.max(most, Module._train_game_sounds_being_decoded());
            if (Module._train_game_sounds_decoded_ahead() >= 30) return done(most);
            if (performance.now() > until) return failed(new Error(`${Module._train_game_sounds_decoded_ahead()} decoded ahead`));
            requestAnimationFrame(look);
          };
          look();
        }),
    );
    assert.ok(mostAtOnce <= 1, `${mostAtOnce} sounds decoded at once`);
    assert.ok(!page.lines.some((line) => /sound cannot be played/.test(line)), page.lines.join("\n"));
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

  test("shows every picture of the first screen from the first package, within the content policy", async () => {
    // The rest of the art is held back until the first screen has been looked at.
    const { page, release } = await openWithArtHeld(chromium, url);
    const lines = () => page.lines.filter((line) => /not found|content policy|pageerror/i.test(line));
    // The first screen before the rest of the art: the lock in its corner included.
    await browser.frames(page, 30);
    assert.equal(await page.evaluate(() => window.trainGame.allArt), false);
    assert.deepEqual(lines(), []);
    release();
    await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
    await browser.frames(page, 30);
    assert.deepEqual(lines(), []);
    await page.close();
  });

  test("a tap made while the art arrives shows it was seen, and starts its game once the art is there", async () => {
    const { page, release } = await openWithArtHeld(chromium, url);
    await new browser.Fingers(page).tap(295, 768 - 449); // the mountain
    const waiting = await page.$eval("#waiting", (ring) => ({ hidden: ring.hidden, left: parseFloat(ring.style.left) }));
    const mountain = await browser.pagePoint(page, 295, 768 - 449);
    assert.equal(waiting.hidden, false, "the loading ring shows");
    assert.ok(Math.abs(waiting.left - mountain.x) < 2, `where the finger landed: ${waiting.left} ${mountain.x}`);
    await browser.frames(page, 10);
    assert.ok(!page.lines.some((line) => /scene Kemo(?!Choose)\w+Scene$/.test(line)), "no game before its art");
    release();
    await browser.waitForLine(page, /scene Kemo(?!Choose)\w+Scene$/);
    assert.equal(await page.$eval("#waiting", (ring) => ring.hidden), true);
    // The game it opens has every picture, though the station decoded ahead before they came.
    const { missing, black } = await browser.sceneDrawn(page);
    assert.deepEqual(missing, []);
    assert.ok(black < 0.3, `${Math.round(black * 100)} % of the screen is black`);
    await page.close();
  });

  test("a tap made while the art arrives is dropped once the screen it was aimed at has gone", async () => {
    const { page, release } = await openWithArtHeld(chromium, url);
    await new browser.Fingers(page).tap(295, 768 - 449); // the mountain, on the map
    // The map closes after its ten seconds: the carriage is under the finger now.
    const tapped = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((at) => Module._train_game_time() > at + 11, { timeout: 60000 }, tapped);
    release();
    await browser.waitForLine(page, /page: a tap made while the art arrived is dropped/);
    await browser.frames(page, 30);
    assert.ok(!page.lines.some((line) => /scene Kemo(?!Choose)\w+Scene$/.test(line)), "no game from a tap aimed at a map that has gone");
    assert.ok(!page.lines.some((line) => /reaches the game now/.test(line)));
    await page.close();
  });

  // An option with a control character would reach the game cut short; one the game refuses
  // would stop it before its first frame. Either way the page says why.
  for (const [query, says] of [
    ["start=hub%00results", /\?start= holds a control character/],
    ["autoplay=perfect%00,mistakes=99", /\?autoplay= holds a control character/],
    ["set=moneySum=5%0A", /\?set= holds a control character/],
    ["start=nowhere", /there is no scene "nowhere"/],
    ["start=results&set=moneySum=9999", /moneySum takes 0 to 600/],
    ["set=justaname", /--set wants NAME=VALUE/],
  ]) {
    test(`?${query} is refused with its reason on the page`, async () => {
      const page = await chromium.newPage();
      await page.goto(`${url}?${query}`);
      await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 30000 });
      const shown = await page.evaluate(() => ({
        message: document.getElementById("message").textContent,
        loading: !document.getElementById("loading").hidden,
      }));
      assert.match(shown.message, says);
      assert.equal(shown.loading, false, "the loading bar is gone");
      await page.close();
    });
  }

  test("a try of a scene plays on a scratch store: the child's coins are untouched", async () => {
    const page = await browser.openGame(chromium, url, { query: "trace=1&start=results&set=sceneNum=20&set=moneySum=250" });
    await page.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
    await page.waitForFunction(() => !Module.savesPending());
    await page.goto(`${url}?trace=1`);
    await browser.waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => Module._train_game_money()), 0);
    assert.deepEqual(await page.evaluate(() => FS.readdir("/saves").filter((name) => /\.dat$/.test(name))), ["dataset.dat"]);
    await page.close();
  });
});
