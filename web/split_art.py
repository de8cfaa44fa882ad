#!/usr/bin/env python3
"""Packs the art for the page: first what the first screen shows in its first seconds, then the
rest in packages the page fetches one after another after the first frame, in the order a child
is likely to need them (the station's other pictures, then each game of the journey in its
turn). What the first screen asks for is recorded, not listed by hand: the native game plays its
first seconds headless on a fresh store with --trace-art, which names every picture, sound and
particle effect a scene asks for (and not what is only decoded ahead in case).

    split_art.py GAME PACK MANIFEST FILE_PACKAGER OUT_DIR PACKAGE... --voices LANGUAGE...

GAME is the native train-game that draws from PACK, MANIFEST the asset manifest that says which
scene each file belongs to; writes OUT_DIR/art-NAME.{data,js} for each PACKAGE (the names below,
in their order) and OUT_DIR/voices-LANGUAGE.{data,js} for each LANGUAGE, the pack's voices of
that language, which the page fetches only once a child plays in it; inside the page the files
sit under /assets/trainGame/ as in the pack. The
pictures go over the line re-encoded by optipng, losslessly (every pixel as drawn), a quarter
smaller; the pack itself is never touched, and without optipng they go as they are.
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
# A sound the first screen plays later than this comes just after the first frame, in a small
# package of its own: a browser plays nothing before the first tap anyway.
FIRST_SOUNDS_SECONDS = 2
ASKED = re.compile(r"^\[(\d+(?:\.\d+)?)\] art (trainGame/\S+)$")
# The hub seeds its choices (who sits where, the light in the windows) from the calendar: the
# first screen is played at times spread over the day, each the same at every build, so that the
# first art holds whatever any first visit may show.
CALENDARS = [1767225600 + hour * 7207 for hour in range(12)]

GAMES = ["KemoEnergyScene", "KemoFindBagScene", "KemoFindChairScene", "KemoFindFoodScene", "KemoPuzzleScene"]
# The packages after the first, each with the manifest's scenes (groups) it holds and the game's
# scenes that open only once it is there; the page fetches them in this order, the journey's
# games in the journey's order, and the one a waiting scene needs before the others.
PACKAGES = [
    ("soon", [], []),
    ("hub", ["hub", "shop"], ["KemoChooseScene"]),
    ("shared", ["shared"], ["KemoChooseScene", "KemoWonderfulScene", *GAMES]),
    ("energy", ["energy"], ["KemoEnergyScene"]),
    ("luggage", ["luggage"], ["KemoFindBagScene"]),
    ("seat", ["seat"], ["KemoFindChairScene"]),
    ("food", ["food"], ["KemoFindFoodScene"]),
    ("puzzle", ["puzzle"], ["KemoPuzzleScene"]),
    ("results", ["results"], ["KemoWonderfulScene"]),
    # The title, the depot, the corner and whatever the manifest does not name.
    ("more", None, ["KemoStartScene", "KemoDepotScene"]),
]
NAMES = ["first"] + [name for name, _, _ in PACKAGES]


def played_at(game, pack, calendar):
    """The art the game asks for in its first seconds on a fresh store: (seconds, path) pairs."""
    with tempfile.TemporaryDirectory(prefix="train-game-first-screen-") as data:
        run = subprocess.run(
            [game, "--assets", pack, "--data", data, "--headless", str(FIRST_SECONDS), "--trace-art",
             "--calendar", str(calendar)],
            capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"split_art.py: {game} could not play the first screen ({run.returncode}):\n{run.stderr}")
    return [(float(found.group(1)), found.group(2)) for found in map(ASKED.match, run.stdout.splitlines())
            if found and float(found.group(1)) <= FIRST_SECONDS]


def first_screen(game, pack, jobs):
    """What the first screen asks for at once, and the sounds it plays only a little later."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = list(pool.map(lambda calendar: played_at(game, pack, calendar), CALENDARS))
    asked = [asked for run in runs for asked in run]
    if not asked:
        sys.exit(f"split_art.py: {game} asked for no art in its first {FIRST_SECONDS} s")
    later_sound = lambda seconds, path: path.endswith(".mp3") and seconds > FIRST_SOUNDS_SECONDS
    first = {path for seconds, path in asked if not later_sound(seconds, path)}
    soon = {path for seconds, path in asked if later_sound(seconds, path)} - first
    return first, soon


def scenes_of_files(manifest):
    """The manifest's scene (group) of every file it names, particle pictures included."""
    owner = {}
    scene = None
    for line in open(manifest, encoding="utf-8"):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "scene":
            scene = words[1]
            continue
        path = words[1]
        span = next((re.fullmatch(r"(\d+)\.\.(\d+)", word) for word in words[2:] if re.fullmatch(r"\d+\.\.\d+", word)), None)
        paths = [path % number for number in range(int(span.group(1)), int(span.group(2)) + 1)] if span else [path]
        texture = next((word[len("texture="):] for word in words[2:] if word.startswith("texture=")), None)
        if words[0] == "particle" and texture:
            paths.append(os.path.join(os.path.dirname(path), texture))
        for named in paths:
            owner.setdefault(named, scene)
    return owner


# The voices of the languages other than English wait for a package of their own, fetched when
# a child first plays in that language; until then the page speaks English.
LATER_LANGUAGES = re.compile(r"^trainGame/music/([a-z]{2,3})/")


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


def package_of(relative, first, soon, owner):
    if relative in first:
        return "first"
    if relative in soon:
        return "soon"
    scene = owner.get(relative)
    for name, scenes, _ in PACKAGES:
        if scenes is not None and scene in scenes:
            return name
    return "more"


def main():
    game, pack, manifest, packager, out, *names = sys.argv[1:]
    languages = names[names.index("--voices") + 1:] if "--voices" in names else []
    names = names[:names.index("--voices")] if "--voices" in names else names
    if names != NAMES:
        sys.exit(f"split_art.py: asked for the packages {' '.join(names)}, makes {' '.join(NAMES)}")
    jobs = int(os.environ.get("JOBS", min(os.cpu_count() or 2, 4)))
    first, soon = first_screen(game, pack, jobs)
    print(f"the first screen asks for {len(first)} files at once and {len(soon)} sounds soon after")
    owner = scenes_of_files(manifest)
    with tempfile.TemporaryDirectory(prefix="train-game-art-") as copy:
        shutil.copytree(os.path.join(pack, "trainGame"), os.path.join(copy, "trainGame"))
        pictures = [os.path.join(folder, name) for folder, _, names in os.walk(copy)
                    for name in names if name.endswith(".png")]
        before = sum(os.path.getsize(picture) for picture in pictures)
        if recompress(pictures, jobs):
            after = sum(os.path.getsize(picture) for picture in pictures)
            print(f"pictures: {before} bytes as drawn, {after} re-encoded")
        parts = {f"art-{name}": [] for name in NAMES}
        parts.update({f"voices-{language}": [] for language in languages})
        for folder, _, files in os.walk(os.path.join(copy, "trainGame")):
            for name in sorted(files):
                full = os.path.join(folder, name)
                relative = os.path.relpath(full, copy)
                language = LATER_LANGUAGES.search(relative)
                part = f"voices-{language.group(1)}" if language else f"art-{package_of(relative, first, soon, owner)}"
                # A language without a catalogue of the game is never spoken.
                if part in parts:
                    parts[part].append(f"{full}@/assets/{relative}")
        os.makedirs(out, exist_ok=True)
        for part, files in parts.items():
            pack_files(packager, out, part, files, copy)


def pack_files(packager, out, name, files, scratch):
    command = [sys.executable, packager, os.path.join(out, f"{name}.data"),
               f"--js-output={os.path.join(out, f'{name}.js')}", "--no-node", "--preload"]
    if not files:
        # An empty package would be no package at all: a note in the folder keeps its place.
        note = os.path.join(scratch, f"{name}.txt")
        with open(note, "w", encoding="utf-8") as text:
            text.write("nothing in this package for this art\n")
        files = [f"{note}@/assets/.{name}"]
    subprocess.run(command + sorted(files), check=True, stdout=subprocess.DEVNULL)
    size = os.path.getsize(os.path.join(out, f"{name}.data"))
    print(f"{name}: {len(files)} files, {size} bytes")


if __name__ == "__main__":
    main()
