// The web's own yardstick for the built page (a benchmark, never a test): Lighthouse, pinned
// by this folder's lock file, runs Debian's chromium against build/web/ served on 127.0.0.1,
// with its mobile throttling (a 1.6 Mbit/s line, 150 ms round trips, the CPU four times
// slower) on a 1024 by 768 landscape tablet at a pixel ratio of 2, from a fresh profile.
// It prints the performance score, the total blocking time, the speed index, the first and
// largest paints, the bytes of the whole visit, the longest tasks with the scripts they ran,
// and each script's own time.
//   npm ci --prefix bench/lighthouse && node bench/lighthouse/lighthouse.mjs [RUNS]
// (after ./project.sh web or ./project.sh test); RUNS visits (1 by default), each printed.
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import { serve } from "../../web/serve.mjs";
import { chromiumPath } from "../../web/tests/chromium.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const webDir = resolve(process.env.TRAIN_GAME_WEB_DIR || join(here, "..", "..", "build", "web"));
const runs = Math.max(1, Number(process.argv[2]) || 1);

const config = {
  extends: "lighthouse:default",
  settings: {
    onlyCategories: ["performance"],
    formFactor: "mobile",
    throttlingMethod: "simulate",
    // Lighthouse's own mobile line and CPU, as its defaults have them.
    throttling: { rttMs: 150, throughputKbps: 1638.4, cpuSlowdownMultiplier: 4, requestLatencyMs: 562.5, downloadThroughputKbps: 1474.56, uploadThroughputKbps: 675 },
    screenEmulation: { mobile: true, width: 1024, height: 768, deviceScaleFactor: 2, disabled: false },
  },
};

const round = (value) => Math.round(value);

function summary(lhr) {
  const audit = (id) => lhr.audits[id] || {};
  const tasks = (audit("long-tasks").details?.items || [])
    .slice()
    .sort((a, b) => b.duration - a.duration)
    .slice(0, 8)
    .map((task) => ({ script: task.url.replace(/^https?:\/\/[^/]+\//, "") || "(page)", ms: round(task.duration), atMs: round(task.startTime) }));
  const scripts = (audit("bootup-time").details?.items || [])
    .map((item) => ({ script: item.url.replace(/^https?:\/\/[^/]+\//, "") || "(page)", ms: round(item.total), scriptMs: round(item.scripting) }))
    .sort((a, b) => b.ms - a.ms)
    .slice(0, 8);
  return {
    score: lhr.categories.performance.score,
    totalBlockingTimeMs: round(audit("total-blocking-time").numericValue),
    speedIndexMs: round(audit("speed-index").numericValue),
    firstContentfulPaintMs: round(audit("first-contentful-paint").numericValue),
    largestContentfulPaintMs: round(audit("largest-contentful-paint").numericValue),
    byteWeight: round(audit("total-byte-weight").numericValue),
    mainThreadMs: round(audit("mainthread-work-breakdown").numericValue),
    longTasks: tasks,
    scripts,
  };
}

if (!existsSync(join(webDir, "index.html"))) throw new Error(`no built page in ${webDir}`);
const { server, url } = await serve(webDir, 0);
const flags = ["--headless=new", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-default-apps", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
try {
  for (let run = 1; run <= runs; run++) {
    // A fresh profile each time: the visit is a family's first.
    const chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: flags, logLevel: "silent" });
    try {
      const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error" }, config);
      const { longTasks, scripts, ...figures } = summary(result.lhr);
      console.log(`run ${run}: ${JSON.stringify(figures)}`);
      for (const task of longTasks) console.log(`  long task ${task.ms} ms at ${task.atMs} ms: ${task.script}`);
      for (const script of scripts) console.log(`  script ${script.script}: ${script.ms} ms (${script.scriptMs} ms running)`);
      if (result.lhr.runtimeError) console.log(`  lighthouse: ${result.lhr.runtimeError.message}`);
    } finally {
      await chrome.kill();
    }
  }
} finally {
  server.close();
}
