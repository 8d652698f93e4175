#!/usr/bin/env python3
"""Checks that component headers stay light, from their #include lines.

    tools/header_weight.py

A component header (one that declares `Reflect(`) is included by every source that
uses the component, so what it pulls in is paid by most of the build. Such a header
may reach, through the project's own headers, the standard library, glm and
<nlohmann/json_fwd.hpp>, and nothing else: the JSON library itself, the engine's
third-party libraries and the other heavy headers belong in the .cpp. Prints each
header that reaches something else, with the chain of includes that leads there, and
exits with code 1 when there is one.
"""
import os
import re
import sys

PROJECT = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
ALLOWED = re.compile(r"^(glm/|nlohmann/json_fwd\.hpp$|[a-z_0-9]+$)")  # glm, fwd, std


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    includes = {}  # header -> ([project headers], [system headers])
    components = []
    for root in ("engine", "framework", "game", "app"):
        for dirpath, _, names in os.walk(os.path.join(repo, root)):
            for name in names:
                if not name.endswith(".h"):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), repo)
                project, system = [], []
                with open(os.path.join(repo, rel), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line in text.splitlines():
                    if m := PROJECT.match(line):
                        project.append(m.group(1))
                    elif m := SYSTEM.match(line):
                        system.append(m.group(1))
                includes[rel] = (project, system)
                if "Reflect(" in text:
                    components.append(rel)

    def heavy_chain(header, seen):
        """The chain of includes from `header` to a heavy header, or None."""
        if header in seen or header not in includes:
            return None
        seen.add(header)
        project, system = includes[header]
        for s in system:
            if not ALLOWED.match(s):
                return [header, "<" + s + ">"]
        for p in project:
            if chain := heavy_chain(p, seen):
                return [header] + chain
        return None

    faults = 0
    for header in sorted(components):
        if chain := heavy_chain(header, set()):
            print(" -> ".join(chain))
            faults += 1
    print(f"{len(components)} component headers read, {faults} reach a heavy header")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
