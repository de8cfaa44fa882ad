// Serves a built page folder on 127.0.0.1 only, for a person's browser or the browser tests.
//   node web/serve.mjs FOLDER [PORT]      (PORT 0 picks a free one; the address is printed)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

// Text and the wasm shrink to a third or less; the packed art (PNG and MP3) hardly at all.
const compressed = new Set([".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".wasm"]);
const gzipped = new Map(); // file -> { mtimeMs, body }, so each file is compressed once

function gzipOnce(file, info, body) {
  const known = gzipped.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known.body;
  const fresh = { mtimeMs: info.mtimeMs, size: info.size, body: gzipSync(body) };
  gzipped.set(file, fresh);
  return fresh.body;
}

// Returns the server and the address it listens on. log(line) hears each request. Like any
// web server a page is put on, it compresses what compresses for browsers that accept it.
export async function serve(folder, port = 0, log = () => {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    // Nothing outside the folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
      let body = await readFile(file);
      const headers = {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        Vary: "Accept-Encoding",
      };
      if (compressed.has(extname(file)) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        body = gzipOnce(file, info, body);
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
      log(`${request.method} ${path} ${body.length}`);
    } catch {
      response.writeHead(404).end();
      log(`${request.method} ${path} 404`);
    }
  });
  await new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", done);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port));
  console.log(`The game is served on ${url} (Ctrl+C stops it)`);
}
