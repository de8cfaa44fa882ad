// Prints how smoothly the page plays a whole journey in headless chromium, for a person
// comparing builds (a benchmark, not a test): the simulated child plays ?autoplay=perfect,
// the page records the time of every animation frame, and for each run this prints the
// longest frame interval around each scene switch, then over the journey (from half a second
// after the first frame) the median, 95th and 99th percentiles, the longest interval, the
// intervals over 33, 50 and 100 ms, the longest interval while the loading screen shows and in
// the three seconds after the first frame, the longest task (over 50 ms) before and after the
// first frame and how many came after it, how often the drawing resolution changed, and the
// wasm heap's size at the start and the end.
//   node web/tests/frames.mjs [RUN...]   (after ./project.sh web or ./project.sh test)
// RUN is one of full (full speed), slow (the CPU slowed 4x, as on a cheap tablet), dense
// (full speed at a device pixel ratio of 2) and line (the cheap tablet on a slow mobile line:
// 1.6 Mbit/s with 150 ms round trips and the CPU slowed 4x); all four by default.
import * as browser from "./browser.mjs";

const RUNS = {
  full: { cpuSlowdown: 1, pixelRatio: 1 },
  slow: { cpuSlowdown: 4, pixelRatio: 1 },
  dense: { cpuSlowdown: 1, pixelRatio: 2 },
  line: { cpuSlowdown: 4, pixelRatio: 1, network: { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 84375 } },
};
const wanted = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(RUNS);
const SETTLE_MS = 500; // the first frames after the first one set the page up, as the issue counts
const STARTUP_MS = 3000; // what counts as start-up, after the first frame

function percentile(sorted, share) {
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

const round = (value) => Math.round(value * 10) / 10;

async function journey(chromium, url, { cpuSlowdown, pixelRatio, network }) {
  const page = await chromium.newPage();
  await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: pixelRatio, hasTouch: true });
  const client = await page.createCDPSession();
  await client.send("Network.setBypassServiceWorker", { bypass: true });
  if (cpuSlowdown > 1) await client.send("Emulation.setCPUThrottlingRate", { rate: cpuSlowdown });
  if (network) {
    await client.send("Network.enable");
    // Every byte over the line, as on a first visit, whatever an earlier run left cached.
    await client.send("Network.setCacheDisabled", { cacheDisabled: true });
    await client.send("Network.emulateNetworkConditions", network);
  }
  const lines = [];
  // Each console line with the page's own time, so that scene changes line up with frames.
  await page.exposeFunction("frameBenchLine", (at, text) => lines.push({ at, text }));
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    const tick = (now) => {
      window.frameTimes.push(now);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    // Every task the browser found long (over 50 ms), as a child feels it: a frozen screen.
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push({ at: entry.startTime, ms: entry.duration });
    }).observe({ type: "longtask", buffered: true });
    const log = console.log.bind(console);
    console.log = (...parts) => {
      window.frameBenchLine(performance.now(), parts.join(" "));
      log(...parts);
    };
    // The game's own log lines (a change of the drawing resolution, say) come as warnings.
    const warn = console.warn.bind(console);
    console.warn = (...parts) => {
      window.frameBenchLine(performance.now(), parts.join(" "));
      warn(...parts);
    };
  });
  await page.goto(`${url}?autoplay=perfect&trace=1`);
  // All the art comes before a simulated child's first frame: on a slow line, a minute or so.
  await page.waitForFunction(() => window.trainGame && window.trainGame.firstFrameMs !== null, { timeout: 300000 });
  const heapAt = () => page.evaluate(() => (window.Module && Module.HEAP8 ? Module.HEAP8.length : 0));
  const heapStart = await heapAt();
  const deadline = Date.now() + 900000;
  while (!lines.some((line) => /autoplay .*(done: |failed: )/.test(line.text))) {
    if (Date.now() > deadline) throw new Error("the journey did not end");
    await new Promise((done) => setTimeout(done, 500));
  }
  const heapEnd = await heapAt();
  const { times, firstFrameAt, firstFrameMs, canvas, longTasks } = await page.evaluate(() => ({
    times: window.frameTimes,
    longTasks: window.longTasks,
    firstFrameAt: window.trainGame.firstFrameAt,
    firstFrameMs: window.trainGame.firstFrameMs,
    canvas: `${document.getElementById("canvas").width}x${document.getElementById("canvas").height}`,
  }));
  const verdict = lines.find((line) => /autoplay .*(done: |failed: )/.test(line.text)).text;
  await page.close();

  const intervals = [];
  for (let i = 1; i < times.length; i++) intervals.push({ at: times[i], ms: times[i] - times[i - 1] });
  const played = intervals.filter((one) => one.at >= firstFrameAt + SETTLE_MS).map((one) => one.ms);
  const startup = intervals.filter((one) => one.at > firstFrameAt && one.at <= firstFrameAt + STARTUP_MS);
  // Before the first frame the page shows its loading screen, which should move too.
  const loading = intervals.filter((one) => one.at <= firstFrameAt);
  const sorted = [...played].sort((a, b) => a - b);
  // A switch's frames: from its trace line to a second later.
  const switches = lines
    .filter((line) => / scene Kemo\w+$/.test(line.text) || /^scene Kemo\w+$/.test(line.text))
    .map((line) => {
      const around = intervals.filter((one) => one.at >= line.at && one.at <= line.at + 1000);
      return { to: /(Kemo\w+)$/.exec(line.text)[1], longestMs: round(Math.max(0, ...around.map((one) => one.ms))) };
    });
  return {
    canvas,
    firstFrameMs: Math.round(firstFrameMs),
    verdict: /done: /.test(verdict) ? "done" : verdict,
    frames: played.length,
    medianMs: round(percentile(sorted, 0.5)),
    p95Ms: round(percentile(sorted, 0.95)),
    p99Ms: round(percentile(sorted, 0.99)),
    longestMs: round(sorted.length ? sorted[sorted.length - 1] : 0),
    over33: played.filter((ms) => ms > 33).length,
    over50: played.filter((ms) => ms > 50).length,
    over100: played.filter((ms) => ms > 100).length,
    longestLoadingMs: round(Math.max(0, ...loading.map((one) => one.ms))),
    longestStartupMs: round(Math.max(0, ...startup.map((one) => one.ms))),
    longestTaskBeforeMs: round(Math.max(0, ...longTasks.filter((task) => task.at < firstFrameAt).map((task) => task.ms))),
    longestTaskAfterMs: round(Math.max(0, ...longTasks.filter((task) => task.at >= firstFrameAt).map((task) => task.ms))),
    longTasksAfter: longTasks.filter((task) => task.at >= firstFrameAt).length,
    drawingChanges: lines.filter((line) => /drawing at [\d.]+ times/.test(line.text)).length,
    heapStartMB: round(heapStart / 1048576),
    heapEndMB: round(heapEnd / 1048576),
    switches,
  };
}

const { server, url, profile, chromium } = await browser.startSession();
try {
  for (const name of wanted) {
    if (!RUNS[name]) throw new Error(`no run called ${name}; try ${Object.keys(RUNS).join(", ")}`);
    const result = await journey(chromium, url, RUNS[name]);
    const { switches, ...overall } = result;
    console.log(`${name}: ${JSON.stringify(overall)}`);
    for (const one of switches) console.log(`  ${name} switch to ${one.to}: longest ${one.longestMs} ms`);
  }
} finally {
  await browser.endSession({ server, profile, chromium });
}
