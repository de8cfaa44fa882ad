// The page's own server: an address that names no file of the folder gets 400 or 404 and the
// next request is served as before; it serves only GET and HEAD, and every answer carries the
// headers that keep a browser from guessing types or running another site's code.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { request } from "node:http";
import { connect } from "node:net";
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "../serve.mjs";

// One request with the path exactly as written, not as a URL parser would mend it.
function ask(port, path, { method = "GET", headers = {} } = {}) {
  return new Promise((done, failed) => {
    const asked = request({ host: "127.0.0.1", port, path, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    asked.on("error", failed);
    asked.end();
  });
}

// Bytes that are no HTTP at all, straight down a socket; resolves with what came back.
function raw(port, text) {
  return new Promise((done, failed) => {
    const socket = connect(port, "127.0.0.1", () => socket.end(text));
    const chunks = [];
    socket.on("data", (chunk) => chunks.push(chunk));
    socket.on("end", () => done(Buffer.concat(chunks).toString()));
    socket.on("error", failed);
  });
}

describe("the page's server", () => {
  let folder, server, port;
  before(async () => {
    folder = mkdtempSync(join(tmpdir(), "train-game-serve-"));
    writeFileSync(join(folder, "index.html"), "<!doctype html><title>t</title>");
    writeFileSync(join(folder, "art.data"), Buffer.alloc(4000, 7));
    writeFileSync(join(folder, "game.wasm"), Buffer.alloc(4000, 9));
    writeFileSync(join(folder, "game.wasm.br"), Buffer.from("the build's brotli copy"));
    writeFileSync(join(folder, "old.wasm"), Buffer.alloc(4000, 9));
    writeFileSync(join(folder, "old.wasm.br"), Buffer.from("a copy from before the file changed"));
    utimesSync(join(folder, "old.wasm.br"), new Date(2000, 1, 1), new Date(2000, 1, 1));
    ({ server } = await serve(folder, 0));
    port = server.address().port;
  });
  after(() => {
    server?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  const served = async () => {
    const answer = await ask(port, "/index.html");
    assert.equal(answer.status, 200);
    assert.match(answer.body.toString(), /<title>t<\/title>/);
  };

  for (const [path, status] of [
    ["/%", 400],
    ["/..%c0%af..", 400],
    ["/%E0%A4%A", 400],
    ["/index.html%00.png", 400],
    ["/a%0d%0aSet-Cookie:%20x=1", 400],
    ["/..%2f..%2fetc%2fpasswd", 400],
    ["/..\\..\\etc\\passwd", 400],
    ["/nothing-here.js", 404],
    ["/./", 200],
  ]) {
    test(`${path} is answered ${status} and the server serves on`, async () => {
      const answer = await ask(port, path);
      assert.equal(answer.status, status);
      assert.equal(answer.headers["x-content-type-options"], "nosniff");
      await served();
    });
  }

  test("a request that is not HTTP gets 400 and the server serves on", async () => {
    assert.match(await raw(port, "NOT HTTP AT ALL\r\n\r\n"), /^HTTP\/1\.1 400/);
    await served();
  });

  for (const method of ["POST", "PUT", "DELETE", "OPTIONS"]) {
    test(`${method} is refused with the methods it may use`, async () => {
      const answer = await ask(port, "/index.html", { method });
      assert.equal(answer.status, 405);
      assert.equal(answer.headers.allow, "GET, HEAD");
    });
  }

  test("HEAD gives the headers without the body; every answer says nosniff and the content policy", async () => {
    const head = await ask(port, "/index.html", { method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(Number(head.headers["content-length"]), 31);
    for (const answer of [head, await ask(port, "/index.html")]) {
      assert.equal(answer.headers["x-content-type-options"], "nosniff");
      assert.match(answer.headers["content-security-policy"], /default-src 'self'/);
      assert.match(answer.headers["content-security-policy"], /frame-ancestors 'none'/);
    }
  });

  test("the build's brotli copy goes to a browser that takes it, unless it is older than its file", async () => {
    const brotli = await ask(port, "/game.wasm", { headers: { "accept-encoding": "gzip, br" } });
    assert.equal(brotli.headers["content-encoding"], "br");
    assert.equal(brotli.body.toString(), "the build's brotli copy");
    const gzip = await ask(port, "/game.wasm", { headers: { "accept-encoding": "gzip" } });
    assert.equal(gzip.headers["content-encoding"], "gzip");
    const stale = await ask(port, "/old.wasm", { headers: { "accept-encoding": "gzip, br" } });
    assert.equal(stale.headers["content-encoding"], "gzip");
  });

  test("each encoding has a validator of its own, so no cache hands one to a browser asking for another", async () => {
    const asked = { br: "gzip, br", gzip: "gzip", none: "identity" };
    const answers = {};
    for (const [name, accepted] of Object.entries(asked))
      answers[name] = await ask(port, "/game.wasm", { headers: { "accept-encoding": accepted } });
    const tags = Object.values(answers).map((answer) => answer.headers.etag);
    assert.equal(new Set(tags).size, 3, tags.join(" "));
    for (const answer of Object.values(answers)) assert.equal(answer.headers.vary, "Accept-Encoding");
    // The brotli copy's tag from a browser that now takes only gzip: it gets the gzip bytes.
    const other = await ask(port, "/game.wasm", {
      headers: { "accept-encoding": "gzip", "if-none-match": answers.br.headers.etag },
    });
    assert.equal(other.status, 200);
    assert.equal(other.headers["content-encoding"], "gzip");
    // Its own tag, among others in the list, still costs nothing.
    const same = await ask(port, "/game.wasm", {
      headers: { "accept-encoding": "gzip, br", "if-none-match": `"x", ${answers.br.headers.etag}` },
    });
    assert.equal(same.status, 304);
    assert.equal(same.headers.etag, answers.br.headers.etag);
  });

  test("the art packages go compressed, and asking again with the validator costs nothing", async () => {
    const first = await ask(port, "/art.data", { headers: { "accept-encoding": "gzip" } });
    assert.equal(first.headers["content-encoding"], "gzip");
    assert.ok(first.body.length < 4000 / 10, `${first.body.length} bytes`);
    const again = await ask(port, "/art.data", {
      headers: { "accept-encoding": "gzip", "if-none-match": first.headers.etag },
    });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
  });
});
