#!/usr/bin/env python3
"""Folder dependencies of the C++ sources, from their #include lines.

    tools/folder_deps.py [--depth N] [ROOT ...]

Prints each folder's includes of other folders (engine/core -> engine/math …) and then
every circle between folders (a -> b -> … -> a). Exit code 1 when there is a circle,
so that the check can stand in a build or a review. The folders are the first N path
parts below the repository root (default 2: engine/core, game/ingame, …); ROOT limits
the sources read (default: engine framework game app).
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, depth):
    parts = path.split("/")[:-1]
    return "/".join(parts[:depth]) if parts else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("roots", nargs="*", default=["engine", "framework", "game", "app"])
    args = parser.parse_args()
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    edges = {}
    for root in args.roots:
        for dirpath, _, names in os.walk(os.path.join(repo, root)):
            for name in names:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, repo)
                src = folder_of(rel, args.depth)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or not os.path.exists(os.path.join(repo, m.group(1))):
                            continue
                        dst = folder_of(m.group(1), args.depth)
                        if dst and dst != src:
                            edges.setdefault(src, {}).setdefault(dst, []).append(rel)
    for src in sorted(edges):
        print(src, "->", ", ".join(sorted(edges[src])))
    # Circles: strongly connected components of more than one folder (Tarjan).
    index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(set(edges) | {d for e in edges.values() for d in e}):
        if v not in index:
            visit(v)
    if not comps:
        print("no circles between folders")
        return 0
    for comp in comps:
        print("circle:", " <-> ".join(comp))
        for a in comp:
            for b in comp:
                if b in edges.get(a, {}):
                    print(f"  {a} -> {b}: {edges[a][b][0]}" +
                          (f" (+{len(edges[a][b]) - 1} more)" if len(edges[a][b]) > 1 else ""))
    return 1


if __name__ == "__main__":
    sys.exit(main())
