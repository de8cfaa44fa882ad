#!/usr/bin/env python3
"""Writes the page's service worker for a finished build: the list of every file the page
uses and a cache name made from their contents, so a new build gets a new cache.

    make_page.py SW_TEMPLATE OUT_DIR FILE...     (the files of OUT_DIR the page uses)
"""
import hashlib
import json
import os
import sys


def main():
    template, out = sys.argv[1:3]
    names = sorted(sys.argv[3:])
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(out, name), "rb") as file:
            digest.update(hashlib.sha256(file.read()).digest())
    version = digest.hexdigest()[:16]
    files = ["./"] + [f"./{name}" for name in names]
    text = open(template, encoding="utf-8").read()
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as file:
        file.write(text)
    print(f"service worker for {len(names)} files, cache train-game-{version}")


if __name__ == "__main__":
    main()
