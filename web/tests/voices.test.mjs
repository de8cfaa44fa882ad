// Each language's voices come in a package of their own once a child plays in that language:
// a French browser hears the game in French, an English one never fetches any voices, and
// neither waits for them before the first frame.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The mountain, the stop the first leg leads to: a tap on it starts the journey's first game.
const MOUNTAIN = { x: 295, y: 768 - 449 };

// A first visit from the server in a browser that speaks `languages`; every request's path and
// when it was made, in the page's own time.
async function visit(chromium, url, languages) {
  const asked = [];
  const page = await browser.openGame(chromium, url, {
    before: async (p) => {
      const client = await p.createCDPSession();
      await client.send("Network.enable");
      await client.send("Network.setBypassServiceWorker", { bypass: true });
      await p.evaluateOnNewDocument((spoken) => {
        Object.defineProperty(navigator, "languages", { get: () => spoken });
        Object.defineProperty(navigator, "language", { get: () => spoken[0] });
      }, languages);
      p.on("request", (request) => asked.push({ path: new URL(request.url()).pathname, at: Date.now() }));
    },
  });
  const firstFrameAt = await page.evaluate(() => performance.timeOrigin + window.trainGame.firstFrameAt);
  return { page, asked, beforeFirstFrame: asked.filter((entry) => entry.at <= firstFrameAt).map((entry) => entry.path) };
}

async function heard(page) {
  return page.evaluate(() => Module.ccall("train_game_effects_heard", "string", [], []).split("\n").filter(Boolean));
}

describe("each language's voices", () => {
  let server, url, profile, chromium;
  before(async () => ({ server, url, profile, chromium } = await browser.startSession()));
  after(() => browser.endSession({ server, profile, chromium }));

  test("a French child hears French clips once they arrive; an English visit fetches no voices", async () => {
    const english = await visit(chromium, url, ["en-GB"]);
    await browser.frames(english.page, 30);
    assert.deepEqual(english.asked.filter((entry) => /\/voices-/.test(entry.path)), []);
    await english.page.close();

    const french = await visit(chromium, url, ["fr-FR", "en"]);
    assert.ok(!french.beforeFirstFrame.some((path) => /\/voices-/.test(path)), french.beforeFirstFrame.join(" "));
    assert.deepEqual(
      french.beforeFirstFrame.filter((path) => /\.(data|wasm)$/.test(path)),
      english.beforeFirstFrame.filter((path) => /\.(data|wasm)$/.test(path)),
      "the same bytes before the first frame",
    );
    assert.ok(french.asked.some((entry) => entry.path === "/voices-fr.data"), "the French voices were fetched");
    assert.ok(!french.asked.some((entry) => /\/voices-(?!fr)/.test(entry.path)), "and no other language's");
    await french.page.waitForFunction(() => window.trainGame.packagesArrived.includes("voices-fr"), { timeout: 60000 });
    const from = (await heard(french.page)).length;
    await new browser.Fingers(french.page).tap(MOUNTAIN.x, MOUNTAIN.y);
    await browser.waitForLine(french.page, /^\[[\d.]+\] scene Kemo(?!Choose)\w+Scene$/);
    await french.page.waitForFunction(
      (count) => Module.ccall("train_game_effects_heard", "string", [], []).split("\n").filter(Boolean).slice(count).some((path) => /\/music\/fr\//.test(path)),
      { timeout: 30000 },
      from,
    );
    // No line was heard in English that the French voices have.
    const inEnglish = await french.page.evaluate((clips) => {
      const french = (clip) => `/assets/${clip.replace(/^trainGame\/music\//, "trainGame/music/fr/")}`;
      return clips.filter((clip) => /^trainGame\/music\/[^/]+\.mp3$/.test(clip) && FS.analyzePath(french(clip)).exists);
    }, (await heard(french.page)).slice(from));
    assert.deepEqual(inEnglish, []);
    await french.page.close();
  });
});
