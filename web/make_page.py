#!/usr/bin/env python3
"""Writes the page's service worker for a finished build: every file the page uses with the
SHA-256 of its contents, and a cache name made from them, so a new build gets a new cache
and the worker keeps only files that are this build's own.

    make_page.py SW_TEMPLATE OUT_DIR FILE... [--when-fetched FILE...]

The files of OUT_DIR the page uses; those after --when-fetched are kept once a page has
fetched them, rather than fetched for the offline copy.
"""
import hashlib
import json
import os
import sys


def address(name):
    # The page itself is kept once, under the address it is opened at.
    return "./" if name == "index.html" else f"./{name}"


def main():
    template, out = sys.argv[1:3]
    given = sys.argv[3:]
    split = given.index("--when-fetched") if "--when-fetched" in given else len(given)
    eager, later = given[:split], given[split + 1 :]
    names = sorted(eager + later)
    hashes = {}
    for name in names:
        with open(os.path.join(out, name), "rb") as file:
            hashes[name] = hashlib.sha256(file.read()).hexdigest()
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0" + bytes.fromhex(hashes[name]))
    version = digest.hexdigest()[:16]
    files = {address(name): hashes[name] for name in sorted(eager)}
    when_fetched = {address(name): hashes[name] for name in sorted(later)}
    text = open(template, encoding="utf-8").read()
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    text = text.replace("@WHEN_FETCHED@", json.dumps(when_fetched))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as file:
        file.write(text)
    print(f"service worker for {len(names)} files ({len(later)} when fetched), cache train-game-{version}")


if __name__ == "__main__":
    main()
