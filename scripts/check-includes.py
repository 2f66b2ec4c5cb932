#!/usr/bin/env python3
"""Checks the include floors: a folder includes only itself and the folders below it.

The floors are the rows of the README's folder map, bottom to top (`runtime/core/` and the other
runtime rows are floors of their own). Test, fuzz and benchmark code of a folder (`tests/`,
`fuzz/`, `bench/`) may also include `testsupport/`, which serves the tests of every floor.
Prints each upward include and each loop between folders; exits 1 when there is one.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEST_PARTS = {"tests", "fuzz", "bench"}


def floors_from_readme():
    floors = []
    in_map = False
    for line in open(os.path.join(ROOT, "README.md"), encoding="utf-8"):
        if line.startswith("## "):
            in_map = line.strip() == "## Folders"
            continue
        if in_map:
            m = re.match(r"\|\s*`([a-z0-9_/]+)/`", line)
            if m:
                floors.append(m.group(1))
    return floors


def unit_of(path, floors):
    # the longest floor that holds the path
    best = None
    for f in floors:
        if path == f or path.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def main():
    floors = floors_from_readme()
    if not floors:
        print("check-includes: no folder map in README.md")
        return 1
    rank = {f: i for i, f in enumerate(floors)}
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp", "*.c", "*.rc", "*.rc.in"], cwd=ROOT,
                           capture_output=True, text=True, check=True).stdout.split()
    known = set(files)
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    problems = []
    edges = {}
    for f in files:
        src = unit_of(f, floors)
        if src is None:
            problems.append(f"{f}: its folder is not in the README's folder map")
            continue
        is_test = bool(TEST_PARTS & set(f.split("/")[:-1]))
        here = os.path.dirname(f)
        with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as text:
            for n, line in enumerate(text, 1):
                m = include.match(line)
                if not m:
                    continue
                name = m.group(1)
                target = next((c for c in (os.path.normpath(os.path.join(here, name)), os.path.normpath(name))
                               if c in known), None)
                if target is None:
                    continue  # generated headers and system-like includes
                dst = unit_of(target, floors)
                if dst is None or dst == src:
                    continue
                if is_test and dst == "testsupport":
                    continue
                edges.setdefault((src, dst), f"{f}:{n}")
                if rank[dst] > rank[src]:
                    problems.append(f"{f}:{n}: {src} includes {target}, a floor above it")
    # loops between folders, whatever the map says
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}
    stack = []

    def visit(v):
        state[v] = 1
        stack.append(v)
        for w in sorted(graph.get(v, ())):
            if state.get(w) == 1:
                loop = stack[stack.index(w):] + [w]
                problems.append("loop: " + " -> ".join(loop) + f" (first at {edges[(v, w)]})")
            elif w not in state:
                visit(w)
        stack.pop()
        state[v] = 2

    for v in sorted(graph):
        if v not in state:
            visit(v)
    for p in problems:
        print(p)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the floors, bottom to top: {' '.join(floors)}")
        return 1
    print(f"check-includes: {len(edges)} include arrows between {len(floors)} floors, none upward, no loop")
    return 0


if __name__ == "__main__":
    sys.exit(main())
