// The saved progress lives in the browser: coins earned are still there after a reload and
// after the browser has been closed and started again on the same profile. Where storage is
// refused the game still plays and the page says that progress will not be kept.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import * as browser from "./browser.mjs";

// The results screen of a whole journey, as the last stop hands it over: it awards the
// journey's coins. A try of a scene plays on a scratch store, so its store comes back as a
// backup for the child's real progress.
const JOURNEY_RESULTS = "trace=1&start=results&set=sceneNum=20&set=moneySum=250";
const money = (page) => page.evaluate(() => Module._train_game_money());

// A backup of the progress with the coins of one whole journey in it.
async function journeyBackup(chromium, url) {
  const page = await browser.openGame(chromium, url, { query: JOURNEY_RESULTS });
  await page.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
  const earned = await money(page);
  const store = await page.evaluate(() => btoa(String.fromCharCode(...FS.readFile("/try/dataset.dat"))));
  await page.close();
  const backup = JSON.stringify({ kind: "train-journey-progress", version: 1, files: { "dataset.dat": store } });
  return { backup, earned };
}

// Loads a backup as a parent would, and waits for the game to start again on it.
async function restore(page, backup) {
  const restarted = page.waitForNavigation();
  assert.equal(await page.evaluate((text) => window.trainGame.restore(text), backup), null);
  await restarted;
  await browser.waitForFirstFrame(page);
}

// Opens the game and gives the child's progress the coins of a whole journey, kept.
async function earnCoins(chromium, url, { backup, earned } = {}) {
  if (!backup) ({ backup, earned } = await journeyBackup(chromium, url));
  const page = await browser.openGame(chromium, url);
  await restore(page, backup);
  assert.equal(await money(page), earned);
  await page.waitForFunction(() => !Module.savesPending());
  return { page, earned, backup };
}

describe("saved progress", () => {
  let server, url;
  before(async () => {
    ({ server, url } = await browser.startServer());
  });
  after(() => server?.close());

  test("is kept across a reload and a restart of the browser on the same profile", async () => {
    const profile = browser.newProfile();
    try {
      let chromium = await browser.launch(profile);
      const { page, earned } = await earnCoins(chromium, url);
      assert.ok(earned > 0);

      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      assert.equal(await money(page), earned, "after a reload");
      await chromium.close();

      chromium = await browser.launch(profile);
      const again = await browser.openGame(chromium, url);
      assert.equal(await money(again), earned, "after a restart");
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  test("a first-play flag is kept across a reload: the map's finger shows the way only once", async () => {
    const profile = browser.newProfile();
    const flag = (page) => page.evaluate(() => Module.ccall("train_game_saved_number", "number", ["string"], ["chooseShou1First"]));
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url);
      assert.equal(await flag(page), 0);
      // The finger shows the first stop on the map, then the flag is saved.
      await page.waitForFunction(
        () => Module.ccall("train_game_saved_number", "number", ["string"], ["chooseShou1First"]) === 1,
        { timeout: 30000 },
      );
      await page.waitForFunction(() => !Module.savesPending());
      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      assert.equal(await flag(page), 1, "after a reload");
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  test("a fresh profile starts with no coins and no notice", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url);
      assert.equal(await money(page), 0);
      assert.equal(await page.$eval("#notice", (notice) => notice.hidden), true);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  for (const [how, refuse] of [
    ["with no IndexedDB at all", () => delete window.indexedDB],
    [
      "with IndexedDB refusing to open",
      () => {
        IDBFactory.prototype.open = function () {
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        };
      },
    ],
  ]) {
    test(`refused ${how}, the game still plays and the page says progress is not kept`, async () => {
      const profile = browser.newProfile();
      try {
        const chromium = await browser.launch(profile);
        const page = await browser.openGame(chromium, url, {
          query: JOURNEY_RESULTS,
          before: (p) => p.evaluateOnNewDocument(refuse),
        });
        await page.waitForFunction(() => Module._train_game_money() > 0, { timeout: 30000 });
        const notice = await page.$eval("#notice", (element) => ({ hidden: element.hidden, text: element.textContent }));
        assert.equal(notice.hidden, false);
        assert.match(notice.text, /not keep progress/);
        assert.ok(page.lines.some((line) => /saves: the browser keeps no progress here/.test(line)), page.lines.join("\n"));
        assert.ok(!page.lines.some((line) => /pageerror|Aborted/.test(line)), page.lines.join("\n"));
        await chromium.close();
      } finally {
        browser.removeProfile(profile);
      }
    });
  }

  test("a backup made on one device loads on another; a file that is not one is refused", async () => {
    const first = browser.newProfile();
    const second = browser.newProfile();
    try {
      let chromium = await browser.launch(first);
      const { page, earned } = await earnCoins(chromium, url);
      const backup = await page.evaluate(() => window.trainGame.backup());
      await chromium.close();

      chromium = await browser.launch(second);
      const other = await browser.openGame(chromium, url);
      assert.equal(await money(other), 0);
      const store = JSON.parse(backup).files["dataset.dat"];
      for (const [what, text] of [
        ["a picture", "\u0089PNG\r\n"],
        ["another program's file", JSON.stringify({ kind: "something-else", version: 1, files: { "dataset.dat": store } })],
        ["a store under a path", JSON.stringify({ kind: "train-journey-progress", version: 1, files: { "../dataset.dat": store } })],
        ["no database inside", JSON.stringify({ kind: "train-journey-progress", version: 1, files: { "dataset.dat": btoa("hello") } })],
        ["no progress at all", JSON.stringify({ kind: "train-journey-progress", version: 1, files: {} })],
      ]) {
        const said = await other.evaluate((file) => window.trainGame.restore(file), text);
        assert.match(said || "", /not a backup of the game's progress/, what);
      }
      await browser.frames(other, 5);
      assert.equal(await money(other), 0, "a refused file changes nothing");
      await restore(other, backup);
      assert.equal(await money(other), earned, "the backup's coins");
      await chromium.close();
    } finally {
      browser.removeProfile(first);
      browser.removeProfile(second);
    }
  });

  test("once progress is kept the browser is asked to keep it for good, and the corner says which", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url);
      await page.waitForFunction(() => Module.savesKept > 0 && window.trainGame.persisted !== null, { timeout: 30000 });
      assert.ok(page.lines.some((line) => /page: the browser (keeps the progress for sure|may clear the progress)/.test(line)), page.lines.join("\n"));
      // The parents' settings page shows the page's own lines beside its buttons.
      await page.evaluate(() => Module.parentsControls(true));
      await page.waitForFunction(() => document.getElementById("keep-line").textContent !== "");
      const shown = await page.evaluate(async () => ({
        line: document.getElementById("keep-line").textContent,
        hidden: document.getElementById("parents").hidden,
        persisted: await navigator.storage.persisted(),
      }));
      assert.equal(shown.hidden, false);
      assert.match(shown.line, shown.persisted ? /keeps the progress for sure/ : /may clear the progress.*home screen/);
      await page.evaluate(() => Module.parentsControls(false));
      assert.equal(await page.$eval("#parents", (element) => element.hidden), true);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  // Chrome reports a full quota as an aborted write (here a quota no write fits in). The progress stays in memory, the notice
  // says so and can be closed, and once there is room the same bytes are written again.
  test("a write the browser refuses is kept, told, and written again once it can be", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const page = await chromium.newPage();
      page.lines = [];
      page.on("console", (message) => page.lines.push(message.text()));
      const client = await page.createCDPSession();
      const origin = new URL(url).origin;
      await client.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
      await page.goto(`${url}?trace=1`);
      await browser.waitForFirstFrame(page);
      await page.waitForFunction(() => Module.savesFailed > 0, { timeout: 30000 });
      await page.waitForFunction(() => !Module.savesPending());
      const notice = await page.evaluate(() => ({
        hidden: document.getElementById("notice").hidden,
        text: document.getElementById("notice-text").textContent,
      }));
      assert.deepEqual(notice, { hidden: false, text: notice.text });
      assert.match(notice.text, /could not be saved just now/);
      await page.click("#notice-close");
      assert.equal(await page.$eval("#notice", (element) => element.hidden), true, "closed");

      await client.send("Storage.overrideQuotaForOrigin", { origin });
      await browser.waitForLine(page, /saves: kept again/, { timeout: 30000 });
      // What the browser keeps now is exactly what the game has in memory.
      const same = await page.evaluate(
        () =>
          new Promise((done, failed) => {
            const open = indexedDB.open("/saves");
            open.onerror = () => failed(open.error);
            open.onsuccess = () => {
              const read = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/saves/dataset.dat");
              read.onsuccess = () => {
                const kept = read.result.contents;
                const memory = FS.readFile("/saves/dataset.dat");
                done(kept.length === memory.length && kept.every((byte, i) => byte === memory[i]));
              };
              read.onerror = () => failed(read.error);
            };
          }),
      );
      assert.equal(same, true);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });
});
