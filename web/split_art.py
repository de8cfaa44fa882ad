#!/usr/bin/env python3
"""Packs the art for the page in two parts: what the first screen asks for in its first
seconds, and the rest, which the page fetches after the first frame. What the first screen
asks for is recorded, not listed by hand: the native game plays its first seconds headless
on a fresh store with --trace-art, which names every picture, sound and particle effect a
scene asks for (and not what is only decoded ahead in case).

    split_art.py GAME PACK FILE_PACKAGER OUT_DIR

GAME is the native train-game that draws from PACK; writes OUT_DIR/art-first.{data,js} and
OUT_DIR/art-rest.{data,js}; inside the page the files sit under /assets/trainGame/ as in the
pack. The pictures go over the line re-encoded by optipng, losslessly (every pixel as drawn),
a quarter smaller; the pack itself is never touched, and without optipng they go as they are.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The first screen's first seconds: the hub's greeting and its spoken lines, its animations'
# first rounds, and the finger that shows the way to a child who has not tapped yet. Before
# the rest has arrived the page keeps fingers from the game, so whatever only a tap brings
# up (the shop, a passenger's wave, the next stop) waits for the rest.
FIRST_SECONDS = 12
ASKED = re.compile(r"^\[(\d+(?:\.\d+)?)\] art (trainGame/\S+)$")
# The hub seeds its choices (who sits where, the light in the windows) from the calendar: the
# first screen is played at times spread over the day, each the same at every build, so that the
# first art holds whatever any first visit may show.
CALENDARS = [1767225600 + hour * 7207 for hour in range(12)]


def played_at(game, pack, calendar):
    """The art the game asks for in its first seconds on a fresh store, in the order asked."""
    with tempfile.TemporaryDirectory(prefix="train-game-first-screen-") as data:
        run = subprocess.run(
            [game, "--assets", pack, "--data", data, "--headless", str(FIRST_SECONDS), "--trace-art",
             "--calendar", str(calendar)],
            capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"split_art.py: {game} could not play the first screen ({run.returncode}):\n{run.stderr}")
    return [found.group(2) for found in map(ASKED.match, run.stdout.splitlines())
            if found and float(found.group(1)) <= FIRST_SECONDS]


def first_screen(game, pack, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = list(pool.map(lambda calendar: played_at(game, pack, calendar), CALENDARS))
    asked = list(dict.fromkeys(path for run in runs for path in run))
    if not asked:
        sys.exit(f"split_art.py: {game} asked for no art in its first {FIRST_SECONDS} s")
    return asked


# The voices of the languages other than English wait for a package of their own, fetched when
# a child first plays in that language; until then the page speaks English.
LATER_LANGUAGES = re.compile(r"^trainGame/music/[a-z]{2,3}/")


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
    game, pack, packager, out = sys.argv[1:5]
    jobs = int(os.environ.get("JOBS", min(os.cpu_count() or 2, 4)))
    first = set(first_screen(game, pack, jobs))
    print(f"the first screen asks for {len(first)} files in its first {FIRST_SECONDS} s")
    with tempfile.TemporaryDirectory(prefix="train-game-art-") as copy:
        shutil.copytree(os.path.join(pack, "trainGame"), os.path.join(copy, "trainGame"))
        pictures = [os.path.join(folder, name) for folder, _, names in os.walk(copy)
                    for name in names if name.endswith(".png")]
        before = sum(os.path.getsize(picture) for picture in pictures)
        if recompress(pictures, jobs):
            after = sum(os.path.getsize(picture) for picture in pictures)
            print(f"pictures: {before} bytes as drawn, {after} re-encoded")
        pack_parts(first, copy, packager, out)


def pack_parts(first, pack, packager, out):
    parts = {"first": [], "rest": []}
    for folder, _, names in os.walk(os.path.join(pack, "trainGame")):
        for name in sorted(names):
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, pack)
            if LATER_LANGUAGES.search(relative):
                continue
            part = "first" if relative in first else "rest"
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
