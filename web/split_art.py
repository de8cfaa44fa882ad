#!/usr/bin/env python3
"""Packs the art for the page in two parts: what the hub needs before a finger touches it
(with what every scene shares) and the rest, which the page fetches after the first frame.
Which scene a file belongs to comes from the asset manifest; a file the manifest does
not name goes with the rest.

    split_art.py MANIFEST PACK FILE_PACKAGER OUT_DIR

writes OUT_DIR/art-first.{data,js} and OUT_DIR/art-rest.{data,js}; inside the page the
files sit under /assets/trainGame/ as in the pack. The pictures go over the line re-encoded
by optipng, losslessly (every pixel as drawn), a quarter smaller; the pack itself is never
touched, and without optipng they go as they are.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Before the rest has arrived the page keeps fingers from the game, so what only a finger
# brings up waits for the rest: the shop, the title (reached from the results), and a
# passenger's wave and line when tapped.
FIRST_SCENES = {"shared", "hub"}
# Vesk's voice too. And a page always starts the journey at its first stop: the narrations of
# the later stops play only once a game has been played, which takes a finger.
ON_A_TAP = [
    re.compile(r"^trainGame/game_choose/[a-z]+\d+/[a-z]+_dynamic/"),
    re.compile(r"^trainGame/music/check_[a-z]+\.mp3$"),
    re.compile(r"^trainGame/music/vk\d\.mp3$"),
    re.compile(r"^trainGame/music/00[3-7]_\d\d\.mp3$"),
]


# What the hub's first frame shows although another scene owns it: the parents' lock in the
# bottom right corner, at rest and pressed.
ON_THE_HUB = [re.compile(r"^trainGame/parents/parents_button(_select)?\.png$")]


# The voices of the languages other than English wait for a package of their own, fetched when
# a child first plays in that language; until then the page speaks English.
LATER_LANGUAGES = re.compile(r"^trainGame/music/[a-z]{2,3}/")


def comes_first(relative, scenes):
    if any(pattern.search(relative) for pattern in ON_THE_HUB):
        return True
    if scenes.get(relative) not in FIRST_SCENES:
        return False
    return not any(pattern.search(relative) for pattern in ON_A_TAP)


def scene_files(manifest):
    """Maps each path the manifest names (relative to the pack) to its scene."""
    scenes = {}
    scene = None
    for line in open(manifest, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "scene":
            scene = words[1]
            continue
        kind, path = words[0], words[1]
        paths = [path]
        if len(words) > 2 and re.fullmatch(r"\d+\.\.\d+", words[2]):
            first, last = (int(n) for n in words[2].split(".."))
            paths = [path.replace("%d", str(n), 1) for n in range(first, last + 1)]
        if kind == "particle":
            texture = re.search(r"\btexture=(\S+)", line)
            if texture:
                paths.append(os.path.join(os.path.dirname(path), texture.group(1)))
        for named in paths:
            scenes.setdefault(named, scene)
    return scenes


def recompress(pictures, jobs):
    """Re-encodes PNG files in place with optipng, a few at a time; False without optipng."""
    optipng = shutil.which("optipng")
    if not optipng:
        print("optipng not found: the pictures go as drawn")
        return False
    batches = [pictures[i:i + 16] for i in range(0, len(pictures), 16)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for done in pool.map(lambda batch: subprocess.run([optipng, "-quiet", "-o2", *batch]), batches):
            done.check_returncode()
    return True


def main():
    manifest, pack, packager, out = sys.argv[1:5]
    scenes = scene_files(manifest)
    with tempfile.TemporaryDirectory(prefix="train-game-art-") as copy:
        shutil.copytree(os.path.join(pack, "trainGame"), os.path.join(copy, "trainGame"))
        pictures = [os.path.join(folder, name) for folder, _, names in os.walk(copy)
                    for name in names if name.endswith(".png")]
        before = sum(os.path.getsize(picture) for picture in pictures)
        if recompress(pictures, int(os.environ.get("JOBS", min(os.cpu_count() or 2, 4)))):
            after = sum(os.path.getsize(picture) for picture in pictures)
            print(f"pictures: {before} bytes as drawn, {after} re-encoded")
        pack_parts(scenes, copy, packager, out)


def pack_parts(scenes, pack, packager, out):
    parts = {"first": [], "rest": []}
    for folder, _, names in os.walk(os.path.join(pack, "trainGame")):
        for name in sorted(names):
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, pack)
            if LATER_LANGUAGES.search(relative):
                continue
            part = "first" if comes_first(relative, scenes) else "rest"
            parts[part].append(f"{full}@/assets/{relative}")
    os.makedirs(out, exist_ok=True)
    for part, files in parts.items():
        command = [sys.executable, packager, os.path.join(out, f"art-{part}.data"),
                   f"--js-output={os.path.join(out, f'art-{part}.js')}", "--no-node", "--preload"]
        subprocess.run(command + sorted(files), check=True, stdout=subprocess.DEVNULL)
        size = os.path.getsize(os.path.join(out, f"art-{part}.data"))
        print(f"art-{part}: {len(files)} files, {size} bytes")


if __name__ == "__main__":
    main()
