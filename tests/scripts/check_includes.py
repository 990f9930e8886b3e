#!/usr/bin/env python3
"""Checks that the plug-in's includes run one way, from the shell down to
the host bridge, and prints the structure they make:

- a file includes files of its own folder or of a folder below it, never
  one above it or beside it (framework/ui and framework/data stand side by
  side); resources/ stands beside everything and includes only itself;
- within a folder no two classes include each other, directly or round
  about (a class is its header and its source together).

Usage: check_includes.py <source folder>
"""
import collections
import glob
import os
import re
import sys

# Top to bottom; folders of one level may not include each other.
LEVELS = [["plugin"], ["dialogs/win"], ["dialogs"], ["copy"],
          ["framework/ui", "framework/data"], ["framework/core"], ["host"]]
BESIDE = "resources"
LEVEL = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
# Includes that close a circle and are known, each with why it stands: the
# file, the one it includes.
KNOWN = {
    # The comparison holds the layout whose writing it weighs, and takes the
    # measure fields as the layout writes them; the layout writes through a
    # comparison of the part.
    ("copy/FCLayoutComparison", "copy/FCPartLayout"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def unit(path):
    """A class's header and source are one unit: folder/Stem."""
    return os.path.splitext(path)[0]


def main():
    source_folder = sys.argv[1]
    files = []
    for folder in list(LEVEL) + [BESIDE]:
        for pattern in ("*.h", "*.cpp"):
            files += glob.glob(os.path.join(source_folder, folder, pattern))
    edges = collections.defaultdict(set)
    arrows = collections.Counter()
    for path in sorted(files):
        relative = os.path.relpath(path, source_folder).replace(os.sep, "/")
        folder = os.path.dirname(relative)
        for included in INCLUDE.findall(open(path, encoding="utf-8").read()):
            target = os.path.dirname(included)
            if not os.path.exists(os.path.join(source_folder, included)):
                continue  # generated (ProductInfo.h) or a file of the build
            if target != folder:
                arrows[(folder, target)] += 1
                if folder == BESIDE:
                    fail("%s includes %s: resources/ includes only itself" % (relative, included))
                elif target != BESIDE and (target not in LEVEL or LEVEL[target] <= LEVEL[folder]):
                    fail("%s includes %s, which stands %s it" % (
                        relative, included,
                        "beside" if LEVEL.get(target) == LEVEL[folder] else "above"))
            elif unit(included) != unit(relative) and (unit(relative), unit(included)) not in KNOWN:
                edges[unit(relative)].add(unit(included))

    # Circles among the classes of one folder.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for following in sorted(edges[node]):
            if state.get(following) == "open":
                circle = trail[trail.index(following):] + [following]
                fail("classes include each other: " + " -> ".join(circle))
            elif following not in state:
                visit(following, trail + [following])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])

    for (source, target), count in sorted(arrows.items(),
                                          key=lambda item: (LEVEL.get(item[0][0], 99), item[0])):
        print("%-16s -> %-16s %3d" % (source, target, count))
    if failures:
        return 1
    print("every include runs down, and no two classes of a folder include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
