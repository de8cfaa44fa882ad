// Writes FILE.br beside each named file of a built page, compressed once at the build at
// brotli's best, for a server that sends a browser the compressed copy it asks for (about a
// fifth less than gzip for the wasm). A copy older than its file is never sent.
//   node web/precompress.mjs OUT_DIR FILE...
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const [folder, ...names] = process.argv.slice(2);
for (const name of names) {
  const body = readFileSync(join(folder, name));
  // The largest art package is worth less effort: its pictures are compressed already.
  const quality = name.endsWith(".data") && body.length > 4_000_000 ? 9 : 11;
  const packed = brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  });
  writeFileSync(join(folder, `${name}.br`), packed);
  console.log(`${name}: ${body.length} bytes, ${packed.length} as brotli`);
}
