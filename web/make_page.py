#!/usr/bin/env python3
"""Writes the page's own files for a finished build.

    make_page.py SW_TEMPLATE OUT_DIR FILE... [--when-fetched FILE...]

writes the service worker: every file the page uses with the SHA-256 of its contents, and a
cache name made from them, so a new build gets a new cache and the worker keeps only files
that are this build's own. The files of OUT_DIR the page uses; those after --when-fetched
are kept once a page has fetched them, rather than fetched for the offline copy.

    make_page.py --index PAGE_TEMPLATE OUT_DIR PICTURE FIRST_FILE... [--voices LANGUAGE...]

writes OUT_DIR/index.html: the loading screen's picture (PICTURE, a file of OUT_DIR) inside
the page itself, so it shows with the page's first bytes rather than behind the game's, the
size of each file the first screen waits for, which the loading bar counts to the end, and the
art's later packages (split_art.py's, in their order) with their sizes and the scenes that wait
for each, and each language's voices with their size.
"""
import base64
import hashlib
import json
import os
import sys

from split_art import PACKAGES

LOADING_PICTURE = 'class="train" src="@LOADING_PICTURE@"'
FIRST_BYTES = 'data-first-bytes="@FIRST_BYTES@"'
ART_PACKAGES = 'data-art-packages="@ART_PACKAGES@"'


def write_index(template, out, picture, first_files, languages):
    text = open(template, encoding="utf-8").read()
    for marker in (LOADING_PICTURE, FIRST_BYTES, ART_PACKAGES):
        if text.count(marker) != 1:
            sys.exit(f"make_page.py: {template} must hold {marker} once")
    with open(os.path.join(out, picture), "rb") as file:
        inline = "data:image/png;base64," + base64.b64encode(file.read()).decode("ascii")
    sizes = " ".join(f"{name}={os.path.getsize(os.path.join(out, name))}" for name in first_files)
    text = text.replace(LOADING_PICTURE, LOADING_PICTURE.replace("@LOADING_PICTURE@", inline))
    text = text.replace(FIRST_BYTES, FIRST_BYTES.replace("@FIRST_BYTES@", sizes))
    # name:bytes:Scene,Scene ... in the order the page fetches them.
    packages = " ".join(
        f"{name}:{os.path.getsize(os.path.join(out, f'art-{name}.data'))}:{','.join(scenes)}" for name, _, scenes in PACKAGES)
    # Then voices-CODE:bytes for each language's voices.
    voices = [f"voices-{language}" for language in languages]
    packages = " ".join([packages] + [f"{name}:{os.path.getsize(os.path.join(out, f'{name}.data'))}" for name in voices])
    text = text.replace(ART_PACKAGES, ART_PACKAGES.replace("@ART_PACKAGES@", packages))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as file:
        file.write(text)
    print(f"index.html: the loading picture inline ({len(inline)} bytes), waits for {sizes}")


def address(name):
    # The page itself is kept once, under the address it is opened at.
    return "./" if name == "index.html" else f"./{name}"


def main():
    if sys.argv[1] == "--index":
        given = sys.argv[5:]
        split = given.index("--voices") if "--voices" in given else len(given)
        write_index(sys.argv[2], sys.argv[3], sys.argv[4], given[:split], given[split + 1 :])
        return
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
