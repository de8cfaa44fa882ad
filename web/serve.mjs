// Serves a built page folder on 127.0.0.1 only, for a person's browser or the browser tests.
//   node web/serve.mjs FOLDER [PORT]      (PORT 0 picks a free one; the address is printed)
// Our own few lines rather than a static server from npm: the page needs exactly these
// headers (its content policy, nosniff, validators the service worker's fetch can reuse) and
// a bad address must cost one 400, never the server; none of the common ones sets the first
// two without code of ours around it, and this keeps `./project.sh web` free of packages.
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
  ".svg": "image/svg+xml",
  ".ttf": "font/ttf",
};

// What the page may do and nothing more: its own scripts and the game's wasm, its own art
// (decoded through blobs), no frames, no plugins, no other site.
export const CONTENT_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "img-src 'self' blob: data:",
  "media-src 'self' blob: data:",
  "connect-src 'self' blob: data:",
  "worker-src 'self' blob:",
  "style-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join("; ");

// Text, fonts and the wasm shrink to a third or less; the packed art shrinks too, as its
// sounds and the small pictures' headers compress. Only PNG files alone gain nothing.
const compressed = new Set([".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".svg", ".wasm", ".data", ".ttf"]);
const gzipped = new Map(); // file -> { mtimeMs, size, body }, so each file is compressed once

function gzipOnce(file, info, body) {
  const known = gzipped.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known.body;
  const fresh = { mtimeMs: info.mtimeMs, size: info.size, body: gzipSync(body) };
  gzipped.set(file, fresh);
  return fresh.body;
}

// The build's brotli copy of a file (FILE.br): its stat, unless it is missing or older than
// the file.
async function newerCopy(copy, original) {
  try {
    const info = await stat(copy);
    return info.isFile() && info.mtimeMs >= original.mtimeMs ? info : null;
  } catch {
    return null;
  }
}

// A validator per encoding: a cache that kept the brotli bytes under one tag must never hand
// them to a browser that asked for gzip, as the two are different bytes.
const tagOf = (info, encoding) =>
  `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ""}"`;

// Whether If-None-Match names the tag (it may list several, or say "*").
function matches(header, tag) {
  if (!header) return false;
  return header.split(",").some((given) => {
    const named = given.trim().replace(/^W\//, "");
    return named === "*" || named === tag;
  });
}

// The folder's file for an address, or null for an address that names none: one that does
// not decode, holds a control character, or leads outside the folder.
function fileFor(root, url) {
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f\\]/.test(url)) return null;
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://127.0.0.1").pathname);
  } catch {
    return null;
  }
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f\\]/.test(path)) return null;
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  return { path, file };
}

const always = {
  "X-Content-Type-Options": "nosniff",
  "Content-Security-Policy": CONTENT_POLICY,
  "Referrer-Policy": "no-referrer",
};

// Returns the server and the address it listens on. log(line, entry) hears each request,
// entry being { method, path, status, bytes, at }. Like any web server a page is put on, it
// compresses what compresses for browsers that accept it.
export async function serve(folder, port = 0, log = () => {}) {
  const root = resolve(folder);
  const finish = (request, response, status, path, body, headers = {}) => {
    const bytes = body ? body.length : 0;
    response.writeHead(status, { ...always, ...headers, "Content-Length": bytes });
    response.end(request.method === "HEAD" || !body ? undefined : body);
    log(`${request.method} ${path} ${status === 200 ? bytes : status}`, {
      method: request.method,
      path,
      status,
      bytes: request.method === "HEAD" ? 0 : bytes,
      at: Date.now(),
    });
  };
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== "GET" && request.method !== "HEAD") {
        finish(request, response, 405, request.url, null, { Allow: "GET, HEAD" });
        return;
      }
      const named = fileFor(root, request.url);
      if (!named) {
        finish(request, response, 400, request.url, null);
        return;
      }
      let info;
      try {
        info = await stat(named.file);
        if (!info.isFile()) info = null;
      } catch {
        info = null;
      }
      if (!info) {
        finish(request, response, 404, named.path, null);
        return;
      }
      // Which bytes this browser gets: the build's brotli copy, gzip made here, or the file.
      const accepted = request.headers["accept-encoding"] || "";
      const brotli = /\bbr\b/.test(accepted) ? await newerCopy(`${named.file}.br`, info) : null;
      const gzip = !brotli && compressed.has(extname(named.file)) && /\bgzip\b/.test(accepted);
      const encoding = brotli ? "br" : gzip ? "gzip" : null;
      // A validator, so a browser (and the service worker's fetch) can ask again for nothing.
      const tag = brotli ? tagOf(brotli, "br") : tagOf(info, encoding);
      const headers = {
        "Content-Type": types[extname(named.file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
      };
      if (encoding) headers["Content-Encoding"] = encoding;
      if (matches(request.headers["if-none-match"], tag)) {
        delete headers["Content-Encoding"];
        finish(request, response, 304, named.path, null, headers);
        return;
      }
      let body;
      if (brotli) body = await readFile(`${named.file}.br`);
      else {
        body = await readFile(named.file);
        if (gzip) body = gzipOnce(named.file, info, body);
      }
      finish(request, response, 200, named.path, body, headers);
    } catch (error) {
      // Whatever went wrong with this request, the next one is served as usual.
      if (!response.headersSent) finish(request, response, 500, request.url, null);
      else response.destroy();
      console.warn(`serve: ${request.method} ${request.url}: ${error.message}`);
    }
  });
  // A client that sends nonsense gets its 400 from node itself; the server stays up.
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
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
