// The game's words in the page: the fonts come after the first frame and never hold a first
// visit back, each script's only when a language or a name needs it (Devanagari for a tablet
// that speaks Hindi, the large font for Chinese, Japanese and Korean); a
// parent types names with the device's keyboard, and they are drawn with real letters on the
// corner's Children page and on the picker, after a reload and offline.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

const FALLBACK = "DroidSansFallbackFull.ttf";
const DEVANAGARI = "Lohit-Devanagari.ttf";

// The device's languages, most wanted first, as a page of the game reads them.
function speaks(languages) {
  Object.defineProperty(navigator, "languages", { get: () => languages });
  Object.defineProperty(navigator, "language", { get: () => languages[0] });
}
const PAGE = { gate: 0, settings: 1, children: 4, rename: 5 };
const TAG = { children: 260, addChild: 261, name: 310 };
const CORNER_BUTTON = { x: 996, y: 768 - 28 };

const cornerPage = (page) => page.evaluate(() => Module._train_game_corner_page());
const childNames = (page) => page.evaluate(() => Module.ccall("train_game_child_names", "string", [], []));

async function tapCornerButton(page, fingers, tag) {
  const [x, y] = await page.evaluate((t) => [Module._train_game_corner_button_x(t), Module._train_game_corner_button_y(t)], tag);
  assert.ok(x >= 0, `no button ${tag} on corner page ${await cornerPage(page)}`);
  await fingers.tap(x, 768 - y);
}

// As a parent does: the quiet button held until the gate opens, the right answer, "Children";
// `onSettings` looks at the settings page on the way.
async function openChildrenPage(page, { onSettings } = {}) {
  const fingers = new browser.Fingers(page);
  await fingers.press(1, CORNER_BUTTON.x, CORNER_BUTTON.y);
  await page.waitForFunction((gate) => Module._train_game_corner_page() === gate, { timeout: 10000 }, PAGE.gate);
  await fingers.lift(1);
  await tapCornerButton(page, fingers, await page.evaluate(() => Module._train_game_corner_gate_tag()));
  assert.equal(await cornerPage(page), PAGE.settings);
  if (onSettings) await onSettings();
  await tapCornerButton(page, fingers, TAG.children);
  assert.equal(await cornerPage(page), PAGE.children);
  return fingers;
}

async function startNaming(page, fingers, slot) {
  await tapCornerButton(page, fingers, TAG.name + slot);
  await page.waitForFunction(() => window.trainGame.typing && document.activeElement.id === "name-field", { timeout: 10000 });
}

async function finishNaming(page) {
  await page.keyboard.press("Enter");
  await page.waitForFunction((children) => Module._train_game_corner_page() === children && !window.trainGame.typing, {}, PAGE.children);
}

// The lines the engine drew with its fonts: { missing, box, text }, box in page pixels.
async function textLines(page) {
  const report = await page.evaluate(() => Module.ccall("train_game_text_lines", "string", [], []));
  const lines = [];
  for (const row of report.split("\n").filter(Boolean)) {
    const [missing, left, bottom, right, top, text] = row.split("\t");
    const a = await browser.pagePoint(page, Number(left), 768 - Number(top));
    const b = await browser.pagePoint(page, Number(right), 768 - Number(bottom));
    lines.push({ missing: Number(missing), box: { left: Math.round(a.x), top: Math.round(a.y), right: Math.round(b.x), bottom: Math.round(b.y) }, text });
  }
  return lines;
}

// Each name is on the screen, drawn by the fonts with a real glyph for every letter, and its
// box holds ink: not a '?', not a box, not nothing.
async function assertNamesDrawn(page, names) {
  await browser.frames(page, 3);
  const lines = await textLines(page);
  const pixels = await browser.screenshotPixels(page);
  for (const name of names) {
    const line = lines.find((drawn) => drawn.text === name);
    assert.ok(line, `${name} is not drawn with the fonts: ${JSON.stringify(lines.map((drawn) => drawn.text))}`);
    assert.equal(line.missing, 0, `${name} has letters no font has`);
    const ground = browser.pixelAt(pixels, line.box.left, line.box.top);
    const ink = 1 - browser.shareOfColour(pixels, ground, { tolerance: 40, box: line.box });
    assert.ok(ink > 0.05, `${name}: ${ink} of its box is ink`);
  }
}

// A first visit of its own, on a server that lists the fonts it sent: `visit` gets the
// browser, the address and that list.
async function firstVisit(visit) {
  const fontsSent = [];
  const { server, url } = await serve(browser.webDir, 0, (line, entry) => {
    if (entry.path.startsWith("/fonts/") && entry.status === 200) fontsSent.push(entry.path);
  });
  const profile = browser.newProfile();
  const chromium = await browser.launch(profile);
  try {
    await visit({ chromium, url, fontsSent });
  } finally {
    await chromium.close();
    server.close();
    browser.removeProfile(profile);
  }
}

describe("words in the page", () => {
  let session;
  before(async () => {
    session = await browser.startSession();
  });
  after(() => browser.endSession(session));

  test("with no font to be had the game starts, says so and plays on", async () => {
    const page = await browser.openGame(session.chromium, session.url, {
      before: async (opened) => {
        await opened.setRequestInterception(true);
        opened.on("request", (request) =>
          new URL(request.url()).pathname.startsWith("/fonts/") ? request.abort("internetdisconnected") : request.continue(),
        );
      },
    });
    await browser.waitForLine(page, /font DejaVuSans\.ttf could not be fetched.*draws its own letters/);
    const time = await page.evaluate(() => Module._train_game_time());
    await page.waitForFunction((then) => Module._train_game_time() > then + 0.5, {}, time);
    assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
    await page.close();
  });

  test("an English first visit is sent the trimmed font after its first frame, and no other script's", () =>
    firstVisit(async ({ chromium, url, fontsSent }) => {
      const page = await browser.openGame(chromium, url, { before: (opened) => opened.evaluateOnNewDocument(speaks, ["en-GB"]) });
      await page.waitForFunction(() => window.trainGame.fonts.includes("DejaVuSans.ttf"), { timeout: 30000 });
      // The page looks at the languages again each second: long enough for a second look.
      const time = await page.evaluate(() => Module._train_game_time());
      await page.waitForFunction((then) => Module._train_game_time() > then + 2.5, { timeout: 30000 }, time);
      assert.deepEqual(fontsSent, ["/fonts/DejaVuSans.ttf"]);
      // Asked for once the first frame was on the screen: it never stood in its way.
      const asked = await page.evaluate(() => ({
        font: performance.getEntriesByType("resource").find((entry) => /\/fonts\/DejaVuSans\.ttf$/.test(entry.name)).startTime,
        firstFrame: window.trainGame.firstFrameAt,
      }));
      assert.ok(asked.font >= asked.firstFrame, JSON.stringify(asked));
      assert.ok((await page.evaluate(() => FS.readdir("/fonts"))).includes("DejaVuSans.ttf"));
    }));

  test("a child whose tablet speaks Hindi is sent the Devanagari font, and a Hindi name is drawn with it", () =>
    firstVisit(async ({ chromium, url, fontsSent }) => {
      const page = await browser.openGame(chromium, url, { before: (opened) => opened.evaluateOnNewDocument(speaks, ["hi-IN", "en"]) });
      assert.equal(await page.evaluate(() => Module.ccall("train_game_languages", "string", [], [])), "hi\nhi\n");
      await page.waitForFunction((name) => window.trainGame.fonts.includes(name), { timeout: 30000 }, DEVANAGARI);
      // The corner speaks Hindi, every letter a real glyph.
      const settingsLines = async () => {
        const lines = await textLines(page);
        const hindi = lines.filter((line) => /[\u0900-\u097f]/.test(line.text));
        assert.ok(hindi.length > 0, `the settings page has lines in Hindi: ${JSON.stringify(lines.map((line) => line.text))}`);
        assert.deepEqual(hindi.filter((line) => line.missing > 0), []);
      };
      const fingers = await openChildrenPage(page, { onSettings: settingsLines });
      await startNaming(page, fingers, 1);
      const client = await page.createCDPSession();
      await client.send("Input.insertText", { text: "अनुष्का" });
      await finishNaming(page);
      assert.equal(await childNames(page), "अनुष्का\n");
      await assertNamesDrawn(page, ["अनुष्का"]);
      assert.ok(fontsSent.includes(`/fonts/${DEVANAGARI}`), fontsSent.join(" "));
      assert.ok(!fontsSent.includes("/fonts/arabic/DejaVuSans.ttf"), fontsSent.join(" "));
      await page.close();
    }));

  test("a parent types Zoë and 小明 with the device's keyboard; the names are drawn with real letters, after a reload and offline", async () => {
    const folder = browser.webDir;
    let { server, url } = await serve(folder, 0);
    const profile = browser.newProfile();
    const chromium = await browser.launch(profile);
    try {
      const page = await browser.openGame(chromium, url);
      // The offline copy keeps the large font once it is fetched through it.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
      const fingers = await openChildrenPage(page);
      const field = () => page.$eval("#name-field", (element) => ({ hidden: element.hidden, focused: document.activeElement === element }));

      // Z, o and x are keys; ë comes as text of its own, as from a phone's keyboard, whose
      // backspace then takes the last letter back.
      await startNaming(page, fingers, 1);
      await page.keyboard.type("Zoëx");
      await page.evaluate(() => document.execCommand("delete"));
      await finishNaming(page);
      assert.deepEqual(await field(), { hidden: true, focused: false });

      // A sister, named through an input method: pinyin while it is composed, then characters.
      await tapCornerButton(page, fingers, TAG.addChild);
      await startNaming(page, fingers, 2);
      const client = await page.createCDPSession();
      await client.send("Input.imeSetComposition", { text: "xiao", selectionStart: 4, selectionEnd: 4 });
      await client.send("Input.imeSetComposition", { text: "xiaoming", selectionStart: 8, selectionEnd: 8 });
      await client.send("Input.insertText", { text: "小明" });
      await finishNaming(page);
      assert.equal(await childNames(page), "Zoë\n小明\n");

      // A tap elsewhere on the page brings up no keyboard.
      await fingers.tap(300, 700);
      assert.deepEqual(await field(), { hidden: true, focused: false });
      await page.waitForFunction((name) => window.trainGame.fonts.includes(name), {}, FALLBACK);
      await assertNamesDrawn(page, ["Zoë", "小明"]);
      await page.waitForFunction(async (name) => !!(await caches.match(`fonts/${name}`)), { timeout: 30000 }, FALLBACK);
      await page.close();

      // Reloaded, and again with the server gone: the picker's first frame has both fonts.
      for (const visit of ["reloaded", "offline"]) {
        if (visit === "offline") {
          server.closeAllConnections();
          await new Promise((done) => server.close(done));
          server = null;
        }
        const again = await browser.openGame(chromium, url);
        await again.waitForFunction(() => window.trainGame.scene === "KemoProfileScene", { timeout: 30000 });
        const at = await again.evaluate(() => ({ ...window.trainGame.fontsAt, firstFrame: window.trainGame.firstFrameAt }));
        assert.ok(at["DejaVuSans.ttf"] < at.firstFrame && at[FALLBACK] < at.firstFrame, `${visit}: ${JSON.stringify(at)}`);
        await assertNamesDrawn(again, ["Zoë", "小明"]);
        assert.ok(!again.lines.some((line) => /pageerror|Aborted/.test(line)), again.lines.join("\n"));
        await again.close();
      }
    } finally {
      await chromium.close();
      server?.close();
      browser.removeProfile(profile);
    }
  });
});
