// The art comes in the order a child needs it: the first screen's package before the game
// starts, then the station, then the journey's first game before the other games; a scene
// whose art has not arrived yet waits for it, never opening without its pictures.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as browser from "./browser.mjs";

// The files a package puts in the page, from its script.
function filesOf(address) {
  const script = readFileSync(join(browser.webDir, address.replace(/\.data$/, ".js")), "utf8");
  return [...script.matchAll(/"filename": "([^"]+)"/g)].map((found) => found[1]);
}

// The games' own folders: none of their pictures is on the first screen, but for the pointing
// finger the station shows too.
const GAMES_ART = /^\/assets\/trainGame\/(find_bag|find_chair|find_food|puzzle|supplementary_energy|wonderful)\/(?!.*shouzhi)/;

describe("the art's packages", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("hold each file once, the first one none of the games' pictures", () => {
    const seen = new Map();
    for (const address of browser.artPackages()) {
      for (const file of filesOf(address)) {
        assert.ok(!seen.has(file), `${file} in ${address} and ${seen.get(file)}`);
        seen.set(file, address);
      }
    }
    const first = filesOf("/art-first.data");
    assert.ok(first.length > 50, `${first.length} files in the first package`);
    assert.deepEqual(first.filter((file) => GAMES_ART.test(file)), []);
  });

  test("come first-screen first, then the station, then the journey's first game before the others", async () => {
    const asked = [];
    const page = await browser.openGame(chromium, url, {
      before: async (p) => p.on("request", (request) => asked.push(new URL(request.url()).pathname)),
    });
    const games = await page.evaluate(() => Module.ccall("train_game_journey_games", "string", [], []).split("\n").filter(Boolean));
    assert.equal(games.length, 5, games.join(" "));
    const packageOf = { KemoEnergyScene: "energy", KemoFindBagScene: "luggage", KemoFindChairScene: "seat", KemoFindFoodScene: "food", KemoPuzzleScene: "puzzle" };
    const art = asked.filter((path) => /^\/art-\w+\.data$/.test(path)).map((path) => path.slice(5, -5));
    assert.equal(art[0], "first");
    const arrived = await page.evaluate(() => window.trainGame.packagesArrived);
    assert.deepEqual(art.slice(1), arrived, "one package at a time, each in its turn");
    assert.deepEqual(arrived.slice(0, 3), ["soon", "hub", "shared"]);
    assert.deepEqual(
      arrived.filter((name) => Object.values(packageOf).includes(name)),
      games.map((game) => packageOf[game]),
      "the games' art in the journey's order",
    );
    assert.ok(arrived.indexOf("results") === arrived.indexOf(packageOf[games[0]]) + 1, `the results after the first game: ${arrived}`);
    const times = await page.evaluate(() => ({ firstGame: window.trainGame.firstGameArtAt, all: window.trainGame.allArtAt }));
    assert.ok(times.firstGame <= times.all);
    await page.close();
  });

  test("a game that opens in the depot waits on the loading screen for its art, then draws it whole", async () => {
    let release;
    const held = new Promise((done) => (release = done));
    const page = await chromium.newPage();
    page.lines = [];
    page.on("console", (message) => page.lines.push(message.text()));
    // From the server, not from an offline copy an earlier test left in this profile.
    const client = await page.createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.setBypassServiceWorker", { bypass: true });
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (browser.LATER_ART.test(request.url())) held.then(() => request.continue());
      else request.continue();
    });
    await page.goto(`${url}?trace=1&start=depot`);
    await browser.waitForLine(page, /^page: the game waits for the art of KemoDepotScene$/);
    await browser.frames(page, 30);
    const waiting = await page.evaluate(() => ({
      firstFrame: window.trainGame.firstFrameMs,
      loading: !document.getElementById("loading").hidden,
      bar: parseFloat(document.getElementById("progress").style.width) || 0,
    }));
    assert.equal(waiting.firstFrame, null, "no frame of a depot without its pictures");
    assert.ok(waiting.loading && waiting.bar < 100, `the loading screen waits, its bar at ${waiting.bar}%`);
    release();
    await browser.waitForFirstFrame(page);
    await browser.waitForLine(page, /^\[[\d.]+\] scene KemoDepotScene$/);
    const { missing } = await browser.sceneDrawn(page);
    assert.deepEqual(missing, [], "every picture of the depot is there");
    await page.close();
  });
});
