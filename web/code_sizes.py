#!/usr/bin/env python3
"""Prints how much of the page's code each library holds, so that a library that grows is
seen at the build that made it grow.

    code_sizes.py NM WASM SYMBOL_MAP REPORT NAME=ARCHIVE...

NM is LLVM's llvm-nm, which reads the archives' symbols.
WASM is the linked, optimised train-game.wasm; SYMBOL_MAP the file the link wrote beside it
(--emit-symbol-map: one "index:name" line per function), which is moved to REPORT.symbols so
that it is never served with the page; the figures are printed and written to REPORT. Each
NAME=ARCHIVE is a static library
whose functions count as NAME (a NAME given again adds an archive to it). A function is counted
for the first library that defines its name, so the game's own archives come first and its
uses of the C++ library's templates count as the game's; what none defines is the C and C++
runtime's. Functions merged or inlined by the optimiser
count where their survivor's name is defined.
"""
import os
import re
import subprocess
import sys

CODE_SECTION = 10
IMPORT_SECTION = 2
FUNCTION_IMPORT = 0


def leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def function_sizes(wasm):
    """The size in bytes of each function body, by its index among all functions."""
    data = open(wasm, "rb").read()
    if data[:4] != b"\0asm":
        sys.exit(f"code_sizes.py: {wasm} is not WebAssembly")
    at, imported, sizes = 8, 0, {}
    while at < len(data):
        section, at = data[at], at + 1
        length, at = leb128(data, at)
        end = at + length
        if section == IMPORT_SECTION:
            count, inner = leb128(data, at)
            for _ in range(count):
                for _field in range(2):  # module and name
                    size, inner = leb128(data, inner)
                    inner += size
                kind, inner = data[inner], inner + 1
                if kind == FUNCTION_IMPORT:
                    imported += 1
                    _, inner = leb128(data, inner)
                elif kind == 1:  # a table: element type and limits
                    inner += 1
                    flags, inner = leb128(data, inner)
                    _, inner = leb128(data, inner)
                    if flags & 1:
                        _, inner = leb128(data, inner)
                elif kind == 2:  # a memory: limits
                    flags, inner = leb128(data, inner)
                    _, inner = leb128(data, inner)
                    if flags & 1:
                        _, inner = leb128(data, inner)
                else:  # a global: type and mutability
                    inner += 2
        elif section == CODE_SECTION:
            count, inner = leb128(data, at)
            for index in range(count):
                size, inner = leb128(data, inner)
                sizes[imported + index] = size
                inner += size
        at = end
    return sizes


def defined_names(nm, archive):
    listing = subprocess.run([nm, "--defined-only", "--demangle", "--format=just-symbols", archive],
                             capture_output=True, text=True, check=True).stdout
    return {line.strip() for line in listing.splitlines() if line.strip() and not line.endswith(":")}


def main():
    nm, wasm, written, report = sys.argv[1:5]
    symbol_map = report + ".symbols"
    if os.path.exists(written):
        os.replace(written, symbol_map)
    owners = {}
    libraries = []
    for given in sys.argv[5:]:
        name, archive = given.split("=", 1)
        if name not in libraries:
            libraries.append(name)
        for symbol in defined_names(nm, archive):
            owners.setdefault(symbol, name)
    names = {}
    for line in open(symbol_map, encoding="utf-8", errors="replace"):
        index, _, name = line.rstrip("\n").partition(":")
        if index.isdigit():
            # The map writes a name's spaces, brackets and commas as \XX.
            names[int(index)] = re.sub(r"\\([0-9a-f]{2})", lambda code: chr(int(code.group(1), 16)), name)
    runtime = "C and C++ runtime"
    totals = dict.fromkeys(libraries + [runtime], 0)
    for index, size in function_sizes(wasm).items():
        totals[owners.get(names.get(index, ""), runtime)] += size
    whole = sum(totals.values())
    lines = [f"code in {os.path.basename(wasm)}: {whole} bytes"]
    for name, size in sorted(totals.items(), key=lambda item: -item[1]):
        lines.append(f"  {name}: {size} bytes ({100 * size / max(whole, 1):.1f} %)")
    print("\n".join(lines))
    with open(report, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
