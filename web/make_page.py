#!/usr/bin/env python3
"""Writes the page's service worker for a finished build: every file the page uses with the
SHA-256 of its contents, and a cache name made from them, so a new build gets a new cache
and the worker keeps only files that are this build's own.

    make_page.py SW_TEMPLATE OUT_DIR FILE...     (the files of OUT_DIR the page uses)
"""
import hashlib
import json
import os
import sys


def main():
    template, out = sys.argv[1:3]
    names = sorted(sys.argv[3:])
    hashes = {}
    for name in names:
        with open(os.path.join(out, name), "rb") as file:
            hashes[name] = hashlib.sha256(file.read()).hexdigest()
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0" + bytes.fromhex(hashes[name]))
    version = digest.hexdigest()[:16]
    # The page itself is kept once, under the address it is opened at.
    files = {("./" if name == "index.html" else f"./{name}"): hashes[name] for name in names}
    text = open(template, encoding="utf-8").read()
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as file:
        file.write(text)
    print(f"service worker for {len(names)} files, cache train-game-{version}")


if __name__ == "__main__":
    main()
