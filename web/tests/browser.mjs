// What the browser tests share: the built page served on 127.0.0.1, Debian's chromium
// started headless on a fresh (or a given) profile, the game's console lines, taps and
// fingers in the game's own design points, and the pixels of a screenshot.
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";
import { chromiumPath } from "./chromium.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = resolve(process.env.TRAIN_GAME_WEB_DIR || join(here, "..", "..", "build", "web"));
const DESIGN_WIDTH = 1024;
const DESIGN_HEIGHT = 768;

// The art's packages of the build, as addresses ("/art-first.data", ...), and those that come
// after the first frame (each language's voices are packages of their own, not art).
export function artPackages() {
  const page = readFileSync(join(webDir, "index.html"), "utf8");
  const later = /data-art-packages="([^"]*)"/.exec(page)[1]
    .split(" ")
    .filter((entry) => /^\w+:\d+:/.test(entry))
    .map((entry) => entry.split(":")[0]);
  return ["first", ...later].map((name) => `/art-${name}.data`);
}
export const LATER_ART = /\/art-(?!first\.)\w+\.data$/;

export async function startServer() {
  if (!existsSync(join(webDir, "index.html"))) throw new Error(`no built page in ${webDir}`);
  return serve(webDir, 0);
}

export function newProfile() {
  return mkdtempSync(join(tmpdir(), "train-game-profile-"));
}

export function removeProfile(profile) {
  rmSync(profile, { recursive: true, force: true });
}

// Chromium with nothing that reaches out: no updates, sync or first-run pages. WebGL comes
// from its software rasteriser, as the machine has no GPU.
export async function launch(profile) {
  const args = [
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--disable-default-apps",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    // As a tablet's browser: no sound until the first tap.
    "--autoplay-policy=user-gesture-required",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: { width: 1024, height: 768, hasTouch: true },
  });
}

// A server, a fresh profile and a browser on it, shared by one group of tests; ended together.
export async function startSession() {
  const { server, url } = await startServer();
  const profile = newProfile();
  try {
    return { server, url, profile, chromium: await launch(profile) };
  } catch (error) {
    // A browser that would not start must not leave the server holding the test run open.
    await endSession({ server, profile });
    throw error;
  }
}

export async function endSession({ server, profile, chromium } = {}) {
  await chromium?.close();
  server?.close();
  if (profile) removeProfile(profile);
}

// Opens the game and waits for its first frame. Every console line is kept in page.lines.
// Unless told otherwise it also waits for the rest of the art, which arrives after the first
// frame: until then fingers reach the page but not the game.
export async function openGame(browser, url, { query = "trace=1", before, allArt = true } = {}) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  page.on("pageerror", (error) => page.lines.push(`pageerror: ${error.message}`));
  if (before) await before(page);
  await page.goto(`${url}?${query}`);
  await waitForFirstFrame(page);
  if (allArt) await page.waitForFunction(() => window.trainGame.allArt, { timeout: 60000 });
  return page;
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.trainGame && window.trainGame.firstFrameMs !== null, {
    timeout: 60000,
  });
}

// Waits until a console line matches, looking at lines from index `from` on; returns its index.
export async function waitForLine(page, pattern, { from = 0, timeout = 30000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const index = page.lines.findIndex((line, i) => i >= from && pattern.test(line));
    if (index >= 0) return index;
    if (Date.now() > deadline)
      throw new Error(`no console line matched ${pattern}; the last lines:\n${page.lines.slice(-30).join("\n")}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Where a design point of the game is on the page, whatever the canvas's size.
export async function pagePoint(page, x, y) {
  const box = await page.$eval("#canvas", (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return {
    x: box.left + (x / DESIGN_WIDTH) * box.width,
    y: box.top + (y / DESIGN_HEIGHT) * box.height,
  };
}

// Real touch events through the browser's input pipeline, one finger or several at once.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  async session() {
    if (!this.client) this.client = await this.page.createCDPSession();
    return this.client;
  }
  async send(type) {
    const client = await this.session();
    const touchPoints = type === "touchEnd" ? [] : [...this.down.entries()].map(([id, point]) => ({ ...point, id }));
    await client.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async press(id, x, y) {
    this.down.set(id, await pagePoint(this.page, x, y));
    await this.send("touchStart");
  }
  async move(id, x, y) {
    this.down.set(id, await pagePoint(this.page, x, y));
    await this.send("touchMove");
  }
  // The browser releases whichever finger is missing from the list it is sent; an end
  // with an empty list releases the last one.
  async lift(id) {
    this.down.delete(id);
    await this.send(this.down.size > 0 ? "touchMove" : "touchEnd");
  }
  async tap(x, y) {
    await this.press(1, x, y);
    await frames(this.page, 2);
    await this.lift(1);
    await frames(this.page, 2);
  }
}

// Lets the page draw n frames.
export async function frames(page, n = 1) {
  await page.evaluate(
    (count) =>
      new Promise((done) => {
        const next = (left) => (left <= 0 ? done() : requestAnimationFrame(() => next(left - 1)));
        next(count);
      }),
    n,
  );
}

// The screenshot's pixels, decoded by the browser itself: { width, height, data (RGBA) }.
export async function screenshotPixels(page) {
  const png = await page.screenshot({ encoding: "base64" });
  const pixels = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  }, png);
  return pixels;
}

export function pixelAt(pixels, x, y) {
  const i = (Math.round(y) * pixels.width + Math.round(x)) * 4;
  return pixels.data.slice(i, i + 3);
}

// The share of pixels within `tolerance` of an RGB colour, in a box of the screenshot.
export function shareOfColour(pixels, colour, { tolerance = 24, box } = {}) {
  const { left = 0, top = 0, right = pixels.width, bottom = pixels.height } = box || {};
  let near = 0;
  let all = 0;
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) {
      const i = (y * pixels.width + x) * 4;
      all++;
      if (
        Math.abs(pixels.data[i] - colour[0]) <= tolerance &&
        Math.abs(pixels.data[i + 1] - colour[1]) <= tolerance &&
        Math.abs(pixels.data[i + 2] - colour[2]) <= tolerance
      )
        near++;
    }
  }
  return near / all;
}

// The game's own pictures, read from the page's file system and drawn one over the other as
// the game lays them over the whole screen: what a screenshot should mostly look like.
export async function picturesOver(page, paths) {
  return page.evaluate(async (files) => {
    const canvas = new OffscreenCanvas(1024, 768);
    const context = canvas.getContext("2d");
    for (const file of files) {
      const bytes = FS.readFile(`/assets/${file}`);
      context.drawImage(await createImageBitmap(new Blob([bytes], { type: "image/png" })), 0, 0, 1024, 768);
    }
    const image = context.getImageData(0, 0, 1024, 768);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  }, paths);
}

// The share of pixels two pictures of one size have alike, within `tolerance` per channel.
export function shareAlike(a, b, tolerance = 16) {
  let alike = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (
      Math.abs(a.data[i] - b.data[i]) <= tolerance &&
      Math.abs(a.data[i + 1] - b.data[i + 1]) <= tolerance &&
      Math.abs(a.data[i + 2] - b.data[i + 2]) <= tolerance
    )
      alike++;
  }
  return alike / (a.data.length / 4);
}

// What a scene that has opened shows of its pictures, once it has had the frames to decode
// them: the console lines of pictures it could not load since line `from`, and the share of
// the screen that is near black (a scene drawn without its background is mostly black).
export async function sceneDrawn(page, { from = 0 } = {}) {
  await page.waitForFunction(() => Module._train_game_pictures_queued() === 0, { timeout: 30000 });
  await frames(page, 40); // the wipe from the scene before is over
  const missing = page.lines.slice(from).filter((line) => /cannot decode|image not found/.test(line));
  const pixels = await screenshotPixels(page);
  // Only the game's canvas counts, not the page beside it on a screen of another shape.
  const box = await page.$eval("#canvas", (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, width: window.innerWidth };
  });
  const scale = pixels.width / box.width;
  const inside = (value, most) => Math.max(0, Math.min(most, Math.round(value * scale)));
  const black = shareOfColour(pixels, [0, 0, 0], {
    tolerance: 12,
    box: {
      left: inside(box.left, pixels.width),
      top: inside(box.top, pixels.height),
      right: inside(box.right, pixels.width),
      bottom: inside(box.bottom, pixels.height),
    },
  });
  return { missing, black };
}
