// The saved progress lives in the browser: coins earned are still there after a reload and
// after the browser has been closed and started again on the same profile. Where storage is
// refused the game still plays and the page says that progress will not be kept.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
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
      // Saved through the corner's own button, into the browser's downloads, and the corner
      // says under which name.
      const downloads = mkdtempSync(join(tmpdir(), "train-game-downloads-"));
      let backup;
      try {
        const client = await chromium.target().createCDPSession();
        await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
        const named = new Promise((resolve) => client.on("Browser.downloadWillBegin", (event) => resolve(event.suggestedFilename)));
        const done = new Promise((resolve) => client.on("Browser.downloadProgress", (event) => event.state !== "inProgress" && resolve(event.state)));
        await page.evaluate(() => Module.parentsControls(true));
        await page.click("#backup-save");
        const name = await named;
        assert.match(name, /^train-journey-progress-\d{4}-\d{2}-\d{2}\.json$/);
        assert.equal(await page.$eval("#backup-said", (element) => element.textContent), `Backup saved as ${name} in this browser's downloads.`);
        assert.equal(await done, "completed");
        backup = readFileSync(join(downloads, name), "utf8");
      } finally {
        rmSync(downloads, { recursive: true, force: true });
      }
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
      // Refused again and again: a mark stays in sight, and no refused write stays counted as
      // under way.
      await page.waitForFunction(() => Module.savesFailed >= 3, { timeout: 30000 });
      assert.equal(await page.$eval("#unsaved-mark", (element) => element.hidden), false);
      assert.ok((await page.evaluate(() => FS.syncFSRequests)) <= 1, "writes in flight");
      assert.ok(!page.lines.some((line) => /FS\.syncfs operations in flight/.test(line)), page.lines.join("\n"));

      await client.send("Storage.overrideQuotaForOrigin", { origin });
      await browser.waitForLine(page, /saves: kept again/, { timeout: 30000 });
      assert.equal(await page.$eval("#unsaved-mark", (element) => element.hidden), true);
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
  // Stores a parent could be handed that look like the game's at a glance: each backup is
  // refused whole, with its reason on the page, and the coins on the device stay as they were.
  test("a backup whose stores are not whole or not the children's is refused and changes nothing", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const { page, earned, backup } = await earnCoins(chromium, url);
      const store = Buffer.from(JSON.parse(backup).files["dataset.dat"], "base64");
      const spoilt = Buffer.from(store);
      spoilt.fill(0x7f, 4096, 4096 + 12);
      // The same store with words of its first page (where the tables are named) changed, so
      // it is still a whole database: without `varb`, or with a `varb` of other columns.
      const renamed = (from, to) => {
        const copy = Buffer.from(store);
        const page = copy.subarray(0, 4096);
        for (let at = page.indexOf(from); at >= 0; at = page.indexOf(from, at + 1)) page.write(to, at, "latin1");
        return copy;
      };
      const b64 = (bytes) => Buffer.from(bytes).toString("base64");
      const backupOf = (files) => JSON.stringify({ kind: "train-journey-progress", version: 1, files });
      const before = await page.evaluate(() => FS.readdir("/saves").filter((name) => name.startsWith("dataset")).sort());
      for (const [what, files, reason] of [
        ["the header and garbage", { "dataset.dat": b64(Buffer.concat([store.subarray(0, 100), Buffer.alloc(4000, 120)])) }, /dataset\.dat is /],
        ["a damaged page", { "dataset.dat": b64(spoilt) }, /dataset\.dat is /],
        ["a file cut short", { "dataset.dat": b64(store.subarray(0, store.length / 2)) }, /dataset\.dat is /],
        ["a database without varb", { "dataset.dat": b64(renamed("varb", "varx")) }, /dataset\.dat holds no saved game/],
        ["a varb of another shape", { "dataset.dat": b64(renamed("value text", "worth text")) }, /dataset\.dat is not a saved game this game can use/],
        ["a sister nobody lists", { "dataset.dat": b64(store), "dataset-2.dat": b64(store) }, /dataset-2\.dat belongs to no child/],
        ["a fifth child", { "dataset.dat": b64(store), "dataset-5.dat": b64(store) }, /"dataset-5\.dat" is not the name of a child's store/],
        ["an odd name", { "dataset.dat": b64(store), "datasetX.dat": b64(store) }, /"datasetX\.dat" is not the name/],
        ["a name with two dots", { "dataset.dat": b64(store), "dataset..dat": b64(store) }, /"dataset\.\.dat" is not the name/],
      ]) {
        const said = await page.evaluate((file) => window.trainGame.restore(file), backupOf(files));
        assert.match(said || "", /^This backup cannot be loaded: /, what);
        assert.match(said || "", reason, what);
        assert.match(said || "", /Nothing on this device was changed\.$/, what);
      }
      await browser.frames(page, 5);
      assert.equal(await money(page), earned, "the coins stay");
      assert.deepEqual(await page.evaluate(() => FS.readdir("/saves").filter((name) => name.startsWith("dataset")).sort()), before);
      assert.deepEqual(await page.evaluate(() => FS.readdir("/tmp/backup-check").filter((name) => name[0] !== ".")), [], "the checked copies are gone");
      // Through the corner's own button the reason shows in the parents' lines.
      const chooser = page.waitForFileChooser();
      await page.evaluate(() => document.getElementById("backup-load").click());
      const folder = mkdtempSync(join(tmpdir(), "train-game-backup-"));
      try {
        const file = join(folder, "odd-backup.json");
        writeFileSync(file, backupOf({ "dataset.dat": b64(store), "dataset-5.dat": b64(store) }));
        await (await chooser).accept([file]);
        await page.waitForFunction(() => /cannot be loaded/.test(document.getElementById("backup-said").textContent));
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
      assert.equal(await money(page), earned);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  // A backup the browser will not keep (a full quota) leaves the progress as it was, on this
  // visit and the next: the old stores come back in place of the new ones.
  test("a backup the browser refuses to keep leaves the old progress in place", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      // A backup with no coins in it: the fresh store of a try.
      const tried = await browser.openGame(chromium, url, { query: "trace=1&start=title", allArt: false });
      const fresh = await tried.evaluate(() => btoa(String.fromCharCode(...FS.readFile("/try/dataset.dat"))));
      await tried.close();
      const empty = JSON.stringify({ kind: "train-journey-progress", version: 1, files: { "dataset.dat": fresh } });
      const { page, earned } = await earnCoins(chromium, url);
      // The browser's storage refuses every write, as a full one does.
      await page.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        window.storageFull = (full) => {
          IDBObjectStore.prototype.put = full
            ? () => {
                throw new DOMException("the quota is used up", "QuotaExceededError");
              }
            : put;
        };
        window.storageFull(true);
      });
      assert.equal(await page.evaluate((text) => window.trainGame.restore(text), empty), null);
      await page.waitForFunction(() => /would not keep the backup/.test(document.getElementById("backup-said").textContent), { timeout: 30000 });
      assert.equal(await money(page), earned, "the game plays on the old coins");
      await page.evaluate(() => window.storageFull(false));
      await page.evaluate(() => Module.keepSaves());
      await page.waitForFunction(() => !Module.savesPending() && !Module.savesUnkept, { timeout: 30000 });
      await page.reload();
      await browser.waitForFirstFrame(page);
      assert.equal(await money(page), earned, "and finds them on the next visit");
      assert.equal(await page.evaluate(() => FS.readdir("/saves").some((name) => /before-backup/.test(name))), false);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  // Stores the game set aside (unreadable, not a child's own, left in a slot) are kept for the
  // last three times and a month at most, and the parents' corner deletes them when asked.
  test("copies set aside are kept three times and a month at most, and the corner deletes them", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const page = await browser.openGame(chromium, url);
      await page.waitForFunction(() => Module.savesRead && !Module.savesPending());
      // Files named as the game names what it sets aside, `daysAgo` before now, then a reload.
      const setAsideThenReload = async (files) => {
        await page.evaluate((files) => {
          const stamp = (daysAgo) => new Date(Date.now() - daysAgo * 86400000).toISOString().replace(/[-:]/g, "").slice(0, 15);
          for (const [name, daysAgo] of files) FS.writeFile(`/saves/${name}-${stamp(daysAgo)}`, "set aside");
          Module.keepSaves();
        }, files);
        await page.waitForFunction(() => !Module.savesPending());
        await page.reload();
        await browser.waitForFirstFrame(page);
        await page.waitForFunction(() => Module.savesRead && !Module.savesPending());
        return page.evaluate(() => FS.readdir("/saves").filter((name) => /\.(unreadable|not-its-own|left-behind)-/.test(name)).map((name) => name.replace(/-\d{8}T\d{6}$/, "")));
      };
      await page.evaluate(() => FS.writeFile("/saves/notes.txt", "a parent's"));
      // The third time back is a month and a day old: it goes although it is one of the last three.
      let kept = await setAsideThenReload([
        ["dataset.dat.unreadable", 0.01],
        ["dataset.dat-journal.unreadable", 0.01],
        ["dataset-2.dat.not-its-own", 1],
        ["dataset-3.dat.left-behind", 31],
      ]);
      assert.deepEqual(kept.sort(), ["dataset-2.dat.not-its-own", "dataset.dat-journal.unreadable", "dataset.dat.unreadable"]);
      // A fourth time within the month: the oldest of the four goes.
      kept = await setAsideThenReload([
        ["dataset-4.dat.left-behind", 2],
        ["dataset-2.dat.unreadable", 3],
      ]);
      assert.deepEqual(kept.sort(), ["dataset-2.dat.not-its-own", "dataset-4.dat.left-behind", "dataset.dat-journal.unreadable", "dataset.dat.unreadable"]);

      // The corner's settings page counts the copies (a store and its journal are one) and
      // deletes them; the children's stores and anything else in the folder stay.
      await page.evaluate(() => Module.parentsControls(true));
      const line = () => page.evaluate(() => ({ hidden: document.getElementById("set-aside-line").hidden, said: document.getElementById("set-aside-said").textContent }));
      assert.deepEqual(await line(), { hidden: false, said: "3 copies of progress the game could not use are kept aside." });
      await page.click("#set-aside-clear");
      assert.equal((await line()).hidden, true);
      assert.equal(await page.$eval("#backup-said", (element) => element.textContent), "The 3 copies set aside were deleted.");
      await page.waitForFunction(() => !Module.savesPending());
      await page.reload();
      await browser.waitForFirstFrame(page);
      await page.waitForFunction(() => Module.savesRead);
      const left = await page.evaluate(() => FS.readdir("/saves").filter((name) => name !== "." && name !== ".."));
      assert.ok(!left.some((name) => /\.(unreadable|not-its-own|left-behind)-/.test(name)), left.join(" "));
      assert.ok(left.includes("dataset.dat") && left.includes("notes.txt"), left.join(" "));
      await page.evaluate(() => Module.parentsControls(true));
      assert.equal((await line()).hidden, true, "nothing to delete, no line");
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });

  // Two windows of the game on one profile: the second waits, and takes over only when asked,
  // after the first has written what it did last; the first then writes nothing more.
  test("one window plays; another takes over only when asked and finds the first one's progress", async () => {
    const profile = browser.newProfile();
    try {
      const chromium = await browser.launch(profile);
      const first = await browser.openGame(chromium, url);
      const second = await chromium.newPage();
      second.lines = [];
      second.on("console", (message) => second.lines.push(message.text()));
      await second.goto(`${url}?trace=1`);
      await second.waitForFunction(() => !document.getElementById("message").hidden);
      assert.match(await second.$eval("#message", (element) => element.textContent), /open in another window/);
      assert.equal(await second.evaluate(() => !!Module.calledRun), false, "the second window does not play");

      // The first window's child adds a sister just before the other window takes over.
      assert.equal(await first.evaluate(() => Module._train_game_add_child()), 2);
      await second.click("#message #again");
      await browser.waitForFirstFrame(second);
      assert.equal(await second.evaluate(() => Module.ccall("train_game_child_names", "string", [], []).trim().split("\n").length), 2, "the sister is there");
      await first.waitForFunction(() => !document.getElementById("message").hidden);
      assert.match(await first.$eval("#message", (element) => element.textContent), /now plays in another window/);

      // What the first window still does is never written over the second one's progress.
      assert.equal(await second.evaluate(() => Module._train_game_add_child()), 3);
      assert.equal(await second.evaluate(() => Module._train_game_add_child()), 4);
      await second.waitForFunction(() => !Module.savesPending());
      assert.equal(await first.evaluate(() => Module._train_game_add_child()), 3);
      await first.evaluate(() => Module.keepSaves());
      await first.waitForFunction(() => !Module.savesPending());
      await second.reload();
      await browser.waitForFirstFrame(second);
      assert.equal(await second.evaluate(() => Module.ccall("train_game_child_names", "string", [], []).trim().split("\n").length), 4);
      await chromium.close();
    } finally {
      browser.removeProfile(profile);
    }
  });
});
