#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layers table of docs/architecture.md holds for the code: every folder
that builds a library is in it, no source file includes a header of a
folder on a higher layer, none reaches into another folder by a relative
path, and the folders include one another without a cycle.

    layers_test.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

ROW = re.compile(r"^\| (\d+) \| `([^`]+/)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
LIBRARY = re.compile(r"^\s*add_library\s*\(", re.MULTILINE)
SOURCES = {".h", ".cpp"}
# Built beside the layers, never part of them.
OUTSIDE = ("tests/", "tools/", "bench/", "build")


def layers(root):
    """Each folder of the table with its layer's number."""
    table = {}
    for line in (root / "docs/architecture.md").read_text(encoding="utf-8").splitlines():
        row = ROW.match(line)
        if row:
            table[row.group(2)] = int(row.group(1))
    return table


def folder_of(path, table):
    """The table's folder holding `path`: the longest that is a prefix of it."""
    owners = [folder for folder in table if path.startswith(folder)]
    return max(owners, key=len) if owners else None


def header_owners(root, table):
    """The folder each published header name (`<name>/x.h`) belongs to."""
    owners = {}
    for folder in table:
        published = root / folder / "include"
        if published.is_dir():
            for name in published.iterdir():
                owners[name.name] = folder
    return owners


def source_files(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix in SOURCES and path.is_file() and not relative.startswith(OUTSIDE):
            yield relative, path


def cycle(edges):
    """One cycle of the folder graph as a list of folders, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main():
    root = Path(sys.argv[1])
    table = layers(root)
    if not table:
        print("docs/architecture.md: no layers table found")
        return 1
    faults = []

    for cmake in sorted(root.rglob("CMakeLists.txt")):
        folder = cmake.parent.relative_to(root).as_posix() + "/"
        if not folder.startswith(OUTSIDE) and LIBRARY.search(cmake.read_text(encoding="utf-8")):
            if folder not in table:
                faults.append(f"{folder}: builds a library but is not in the layers table")

    owners = header_owners(root, table)
    edges = {}
    for relative, path in source_files(root):
        mine = folder_of(relative, table)
        if mine is None:
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if "../" in included:
                faults.append(f"{relative}: includes {included} by a relative path out of its folder")
                continue
            theirs = owners.get(included.split("/")[0]) if "/" in included else None
            if theirs is None or theirs == mine:
                continue
            edges.setdefault(mine, set()).add(theirs)
            if table[theirs] > table[mine]:
                faults.append(f"{relative}: includes {included} of {theirs} (layer {table[theirs]}) "
                              f"from {mine} (layer {table[mine]})")

    found = cycle(edges)
    if found:
        faults.append("the folders include one another in a cycle: " + " -> ".join(found))

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
