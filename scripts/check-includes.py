#!/usr/bin/env python3
"""Checks the include floors: a folder includes only itself and the folders below it.

The floors are the rows of the README's folder map, bottom to top (`runtime/core/` and the other
runtime rows are floors of their own). Test, fuzz and benchmark code of a folder (`tests/`,
`fuzz/`, `bench/`) may also include `testsupport/`, which serves the tests of every floor.

Files of one folder must not include each other in a loop either: when `a.cpp` includes `b.h`
and `b.cpp` includes `a.h`, what both use belongs in a file below both. A file's module is its
name without the ending (`a.h` and `a.cpp` are one); the header of a class spread over several
files, `name_parts.h` beside `name.h` with no `name_parts.cpp`, is a private part of `name`.

Prints each upward include and each loop; exits 1 when there is one. Before that it runs itself
on two small trees of its own (one with a loop, one without), so a check that no longer catches
a loop fails too. `--root DIR` checks another tree.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEST_PARTS = {"tests", "fuzz", "bench"}
SOURCE_ENDINGS = (".h", ".cpp", ".c", ".rc", ".rc.in")

# Loops that stand: a form and its controls, and the main window and the file that dresses it in
# the skin, work on each other. A loop not listed fails, and so does a listed one that is gone
# (strike it here).
STANDING_FILE_LOOPS = {
    "player/apply_skin, player/frm_main",
    "runtime/forms/control, runtime/forms/form, runtime/forms/input_dispatch, runtime/forms/menu, runtime/forms/pump,"
    " runtime/forms/timer",
}


def floors_from_readme(root):
    floors = []
    in_map = False
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return floors
    for line in open(path, encoding="utf-8"):
        if line.startswith("## "):
            in_map = line.strip() == "## Folders"
            continue
        if in_map:
            m = re.match(r"\|\s*`([a-z0-9_/]+)/`", line)
            if m:
                floors.append(m.group(1))
    return floors


def source_files(root):
    try:
        out = subprocess.run(["git", "ls-files", *("*" + e for e in SOURCE_ENDINGS)], cwd=root,
                             capture_output=True, text=True, check=True).stdout.split()
        if out or os.path.exists(os.path.join(root, ".git")):
            return out
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for here, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        files += [os.path.relpath(os.path.join(here, n), root).replace(os.sep, "/") for n in names
                  if n.endswith(SOURCE_ENDINGS)]
    return sorted(files)


def unit_of(path, floors):
    # the longest floor that holds the path
    best = None
    for f in floors:
        if path == f or path.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def stem(path):
    for e in SOURCE_ENDINGS:
        if path.endswith(e):
            return path[: -len(e)]
    return path


def modules(files):
    """Maps each file to its module: its stem; a header without a source of its own whose name
    continues another module's (`name_parts.h` beside `name.h`) is that module's private header."""
    stems = {stem(f) for f in files}
    with_source = {stem(f) for f in files if not f.endswith(".h")}
    module = {}
    for f in files:
        s = module[f] = stem(f)
        if f.endswith(".h") and s not in with_source:
            # the longest module whose name this one continues
            folder, name = os.path.split(s)
            parts = name.split("_")
            longer = (os.path.join(folder, "_".join(parts[:n])) for n in range(len(parts) - 1, 0, -1))
            module[f] = next((o for o in longer if o in stems), s)
    return module


def loops(graph):
    """The strongly connected parts of more than one node, each as its sorted nodes."""
    index, low, on, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(found)


def check(root, standing=frozenset()):
    """Returns (problems, include arrows between floors, floors)."""
    floors = floors_from_readme(root)
    if not floors:
        return ["no folder map in README.md"], 0, floors
    rank = {f: i for i, f in enumerate(floors)}
    files = source_files(root)
    known = set(files)
    module = modules(files)
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    problems = []
    edges = {}
    file_edges = {}
    for f in files:
        src = unit_of(f, floors)
        if src is None:
            problems.append(f"{f}: its folder is not in the README's folder map")
            continue
        is_test = bool(TEST_PARTS & set(f.split("/")[:-1]))
        here = os.path.dirname(f)
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            for n, line in enumerate(text, 1):
                m = include.match(line)
                if not m:
                    continue
                name = m.group(1)
                target = next((c for c in (os.path.normpath(os.path.join(here, name)), os.path.normpath(name))
                               if c in known), None)
                if target is None:
                    continue  # generated headers and system-like includes
                a, b = module[f], module[target]
                if a != b and os.path.dirname(a) == os.path.dirname(b):
                    file_edges.setdefault((a, b), f"{f}:{n}")
                dst = unit_of(target, floors)
                if dst is None or dst == src:
                    continue
                if is_test and dst == "testsupport":
                    continue
                edges.setdefault((src, dst), f"{f}:{n}")
                if rank[dst] > rank[src]:
                    problems.append(f"{f}:{n}: {src} includes {target}, a floor above it")
    # loops between folders, whatever the map says, and between the files of one folder
    for kind, arrows in (("folders", edges), ("files", file_edges)):
        graph = {}
        for a, b in arrows:
            graph.setdefault(a, set()).add(b)
        for part in loops(graph):
            name = ", ".join(part)
            if kind == "files" and name in standing:
                continue
            where = ", ".join(arrows[(a, b)] for a in part for b in part if (a, b) in arrows)
            problems.append(f"loop between {kind}: {name} (at {where})")
        if kind == "files":
            found = {", ".join(p) for p in loops(graph)}
            for gone in sorted(set(standing) - found):
                problems.append(f"the standing loop {gone} is gone: strike it from STANDING_FILE_LOOPS")
    return problems, len(edges), floors


def self_test():
    """Runs the check on a tree with a file loop and on the same tree without it."""
    readme = "# t\n## Folders\n| folder | holds |\n|---|---|\n| `low/` | x |\n| `top/` | y |\n"
    tree = {
        "README.md": readme,
        "low/a.h": "#pragma once\n",
        "low/a.cpp": '#include "low/a.h"\n#include "low/b.h"\n',
        "low/b.h": "#pragma once\n",
        "low/b.cpp": '#include "low/b.h"\n#include "low/a.h"\n',
        "low/b_part.cpp": '#include "low/b.h"\n',
        "top/c.cpp": '#include "low/a.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                out.write(text)
        problems, _, _ = check(root)
        if problems != ["loop between files: low/a, low/b (at low/a.cpp:2, low/b.cpp:2)"]:
            return f"a loop between low/a and low/b was not reported as such: {problems}"
        with open(os.path.join(root, "low/b.cpp"), "w", encoding="utf-8") as out:
            out.write('#include "low/b.h"\n')
        problems, arrows, _ = check(root)
        if problems or arrows != 1:
            return f"a tree without a loop was reported: {problems}"
    return None


def main(argv):
    root = ROOT
    if len(argv) == 3 and argv[1] == "--root":
        root = os.path.abspath(argv[2])
    elif len(argv) != 1:
        print("usage: check-includes.py [--root DIR]")
        return 2
    failure = self_test()
    if failure:
        print(f"check-includes: its own test failed: {failure}")
        return 1
    problems, arrows, floors = check(root, STANDING_FILE_LOOPS if root == ROOT else frozenset())
    for p in problems:
        print(p)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the floors, bottom to top: {' '.join(floors)}")
        return 1
    print(f"check-includes: {arrows} include arrows between {len(floors)} floors, none upward, no loop"
          f" ({len(STANDING_FILE_LOOPS)} standing loops between files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
