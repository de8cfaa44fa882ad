// Prints what the page costs in headless chromium, for a person comparing builds (not a test):
// the bytes fetched before the first frame, the time to it, and the frame rate on the hub.
//   node web/tests/measure.mjs     (after ./project.sh web or ./project.sh test)
import * as browser from "./browser.mjs";

const { server, url } = await browser.startServer();
const profile = browser.newProfile();
const chromium = await browser.launch(profile);
try {
  const runs = [];
  for (let run = 0; run < 3; run++) {
    const page = await chromium.newPage();
    const client = await page.createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.setCacheDisabled", { cacheDisabled: true });
    const fetched = [];
    client.on("Network.loadingFinished", (event) => fetched.push({ at: event.timestamp, bytes: event.encodedDataLength }));
    let navigationStart = null;
    client.on("Network.requestWillBeSent", (event) => {
      if (navigationStart === null) navigationStart = event.timestamp;
    });
    // Everything from the server each time, none from the service worker's cache.
    await client.send("Network.setBypassServiceWorker", { bypass: true });
    await page.goto(url);
    await browser.waitForFirstFrame(page);
    const firstFrame = await page.evaluate(() => window.trainGame.firstFrameAt);
    const wallAtFirstFrame = navigationStart + firstFrame / 1000;
    const before = fetched.filter((item) => item.at <= wallAtFirstFrame).reduce((sum, item) => sum + item.bytes, 0);
    await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
    const fps = await page.evaluate(
      () =>
        new Promise((done) => {
          let frames = 0;
          const start = performance.now();
          const count = () => {
            frames++;
            if (performance.now() - start < 5000) requestAnimationFrame(count);
            else done((frames * 1000) / (performance.now() - start));
          };
          requestAnimationFrame(count);
        }),
    );
    const all = fetched.reduce((sum, item) => sum + item.bytes, 0);
    runs.push({ firstFrameMs: Math.round(firstFrame), bytesBeforeFirstFrame: before, bytesInAll: all, fps: Math.round(fps * 10) / 10 });
    await page.close();
  }
  for (const run of runs) console.log(JSON.stringify(run));
} finally {
  await chromium.close();
  server.close();
  browser.removeProfile(profile);
}
