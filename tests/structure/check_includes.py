#!/usr/bin/env python3
"""Checks the tree's layers from its #include lines.

The layers only look down: engine/ < store/ < scenes/ < app/, with words/ beside the store.
The engine includes only itself, the words only the engine, the store the engine and the
words, a scene nothing of app/ or autoplay/, and no scene folder includes another in a
circle (hub -> games -> hub). Run with the tree's root;
--self-test checks the checker on small made-up trees.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# What each layer may include, by the first folder of the included path.
ALLOWED = {
    "engine": {"engine"},
    "words": {"engine", "words"},
    "store": {"engine", "words", "store"},
}
# Above the scenes: no scene includes these.
ABOVE_SCENES = {"app", "autoplay", "web"}


def read_tree(root):
    """{path relative to root: [included paths]} for the layers' sources."""
    tree = {}
    for layer in ("engine", "words", "store", "scenes"):
        for path in sorted((root / layer).rglob("*")):
            if path.suffix in (".cpp", ".hpp", ".h"):
                text = path.read_text(encoding="utf-8", errors="replace")
                tree[path.relative_to(root).as_posix()] = INCLUDE.findall(text)
    return tree


# The project's top folders: an include that starts with one of them names that folder; any
# other (a header beside the file, "../sdl/frame_loop.hpp") is the file's own folder's.
TOP_FOLDERS = {"engine", "store", "scenes", "words", "assets", "app", "autoplay", "web"}


def included_top(path, included):
    top = included.split("/")[0]
    return top if top in TOP_FOLDERS else path.split("/")[0]


def upward_includes(tree):
    problems = []
    for path, includes in tree.items():
        layer = path.split("/")[0]
        for included in includes:
            top = included_top(path, included)
            if layer in ALLOWED and top not in ALLOWED[layer]:
                problems.append(f"{path} includes {included}: {layer}/ looks only down")
            if layer == "scenes" and top in ABOVE_SCENES:
                problems.append(f"{path} includes {included}: a scene never includes {top}/")
    return problems


def scene_folder_graph(tree):
    """{folder: {folder it includes: an example "file includes path"}} between scene folders."""
    graph = {}
    for path, includes in tree.items():
        parts = path.split("/")
        if parts[0] != "scenes" or len(parts) < 3:
            continue
        graph.setdefault(parts[1], {})
        for included in includes:
            target = included.split("/")
            if target[0] == "scenes" and len(target) >= 3 and target[1] != parts[1]:
                graph[parts[1]].setdefault(target[1], f"{path} includes {included}")
    return graph


def include_cycles(tree):
    graph = scene_folder_graph(tree)
    problems, state, trail = [], {}, []

    def visit(folder):
        state[folder] = "open"
        trail.append(folder)
        for target in sorted(graph.get(folder, {})):
            if state.get(target) == "open":
                circle = trail[trail.index(target):] + [target]
                steps = [graph[a][b] for a, b in zip(circle, circle[1:])]
                problems.append("scene folders in a circle: " + " -> ".join(circle) + "\n    " +
                                "\n    ".join(steps))
            elif target not in state:
                visit(target)
        trail.pop()
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            visit(folder)
    return problems


def check(tree):
    return upward_includes(tree) + include_cycles(tree)


def self_test():
    sound = {
        "engine/src/node.cpp": ["engine/node.hpp", "node_detail.hpp", "../sdl/window.hpp"],
        "store/progress.cpp": ["store/progress.hpp", "engine/log.hpp"],
        "scenes/common/basic_layer.cpp": ["scenes/common/basic_layer.hpp", "store/progress.hpp"],
        "scenes/hub/hub.cpp": ["scenes/common/basic_layer.hpp", "scenes/games/bag.hpp"],
        "scenes/games/bag.cpp": ["scenes/common/basic_layer.hpp"],
    }
    failures = []
    if check(sound):
        failures.append(f"a sound tree was refused: {check(sound)}")
    circle = dict(sound, **{"scenes/games/bag.cpp": ["scenes/hub/hub.hpp"]})
    found = include_cycles(circle)
    if not any("hub -> games" in p and "games -> hub" in p for p in found):
        failures.append(f"the circle hub -> games -> hub was missed: {found}")
    for path, included in (("engine/src/node.cpp", "store/kv_store.hpp"),
                           ("engine/src/node.cpp", "words/words.hpp"),
                           ("store/progress.cpp", "scenes/common/basic_layer.hpp"),
                           ("scenes/hub/hub.cpp", "app/scene_names.hpp")):
        upward = dict(sound, **{path: sound[path] + [included]})
        if not upward_includes(upward):
            failures.append(f"{path} including {included} was missed")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print("usage: check_includes.py ROOT | --self-test")
        return 2
    problems = check(read_tree(pathlib.Path(argv[1])))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
