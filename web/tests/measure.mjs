// Prints what the page costs in headless chromium, for a person comparing builds (not a test):
// for a first visit on a fresh profile, the bytes on the wire before the first frame (the
// service worker's included, counted by the server), the time to it, to the art of the station
// and the journey's first game (when fingers reach the game) and to all the art; then
// the first frame of a second visit, online and offline; on a local line and on a 10 Mbit/s
// line with 150 ms round trips and a 1.6 Mbit/s one; and the hub's frame rate. Then each file's size as built and
// as served.
//   npm ci --prefix web/tests && node web/tests/measure.mjs    (after ./project.sh web or test)
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import * as browser from "./browser.mjs";
import { serve } from "../serve.mjs";

const LINES = [
  { name: "local", conditions: null },
  { name: "10 Mbit/s, 150 ms", conditions: { offline: false, latency: 150, downloadThroughput: 1250000, uploadThroughput: 1250000 } },
  // A cheap tablet on a slow mobile line.
  { name: "1.6 Mbit/s, 150 ms", conditions: { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 84375 } },
];

// The line holds for the service worker's own fetches too, as it would on a real line.
function throttleWorkers(chromium, conditions) {
  if (!conditions) return;
  chromium.on("targetcreated", async (target) => {
    if (target.type() !== "service_worker") return;
    const client = await target.createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.emulateNetworkConditions", conditions);
  });
}

async function visit(chromium, url, conditions) {
  throttleWorkers(chromium, conditions);
  const page = await chromium.newPage();
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  if (conditions) await client.send("Network.emulateNetworkConditions", conditions);
  await page.goto(url);
  await browser.waitForFirstFrame(page);
  return { page, client };
}

async function firstFrameAt(page) {
  return page.evaluate(() => performance.timeOrigin + window.trainGame.firstFrameAt);
}

for (const line of LINES) {
  const served = [];
  const { server, url } = await serve(browser.webDir, 0, (text, entry) => served.push(entry));
  const profile = browser.newProfile();
  const chromium = await browser.launch(profile);
  try {
    const { page, client } = await visit(chromium, url, line.conditions);
    const firstFrame = await page.evaluate(() => window.trainGame.firstFrameMs);
    const frameWall = await firstFrameAt(page);
    const bytesBeforeFirstFrame = served.filter((entry) => entry.at <= frameWall).reduce((sum, entry) => sum + entry.bytes, 0);
    await page.waitForFunction(() => window.trainGame.allArt, { timeout: 120000 });
    const allArt = await page.evaluate(() => window.trainGame.allArtAt - window.trainGame.started);
    // When fingers reach the game: the station and the journey's first game are there.
    const firstGameArt = await page.evaluate(() => window.trainGame.firstGameArtAt - window.trainGame.started);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((done) => setTimeout(done, 50));
    });
    const bytesInAll = served.reduce((sum, entry) => sum + entry.bytes, 0);
    const fps = await page.evaluate(
      () =>
        new Promise((done) => {
          let frames = 0;
          const start = performance.now();
          const count = () => {
            frames++;
            if (performance.now() - start < 3000) requestAnimationFrame(count);
            else done((frames * 1000) / (performance.now() - start));
          };
          requestAnimationFrame(count);
        }),
    );
    await page.goto(url);
    await browser.waitForFirstFrame(page);
    const secondVisit = await page.evaluate(() => window.trainGame.firstFrameMs);
    await client.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.goto(url);
    await browser.waitForFirstFrame(page);
    const offline = await page.evaluate(() => window.trainGame.firstFrameMs);
    console.log(
      JSON.stringify({
        line: line.name,
        firstFrameMs: Math.round(firstFrame),
        bytesBeforeFirstFrame,
        firstGameArtMs: Math.round(firstGameArt),
        allArtMs: Math.round(allArt),
        bytesInAll,
        hubFps: Math.round(fps * 10) / 10,
        secondVisitMs: Math.round(secondVisit),
        offlineMs: Math.round(offline),
      }),
    );
  } finally {
    await chromium.close();
    server.close();
    browser.removeProfile(profile);
  }
}

// As served to a browser that takes brotli: the build's .br copy where there is one, else gzip.
const compressed = /\.(html|js|css|webmanifest|svg|wasm|data)$/;
for (const name of readdirSync(browser.webDir).sort()) {
  const file = join(browser.webDir, name);
  if (name.endsWith(".br") || !statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const brotli = existsSync(`${file}.br`) ? statSync(`${file}.br`).size : null;
  const served = brotli ?? (compressed.test(name) ? gzipSync(bytes).length : bytes.length);
  console.log(JSON.stringify({ file: name, bytes: bytes.length, served, as: brotli ? "br" : compressed.test(name) ? "gzip" : "as is" }));
}
