#!/usr/bin/env python3
"""Checks that the tree runs one way, as layout.txt orders it: every source file has a level;
every #include, and every call or jump of the assembly to a routine of another file, names
only a file of its own level or of one listed before it; no header declares a routine that a
file above it defines, but the upward arrows the list names, each defined in the one file it
names; no file of both builds, or of one, includes a file that only one build, or the other,
links; and every top folder and every file at the top is named.
usage: layout_order.py SOURCE_DIR [LAYOUT_FILE]"""
import fnmatch
import os
import re
import sys
from pathlib import Path

top = Path(sys.argv[1])
layout_file = Path(sys.argv[2]) if len(sys.argv) > 2 else top / "layout.txt"
builds = ("both", "dos", "host")
faults = []

# pattern -> (level or None, build or None); upward arrows as (header, routine) -> defining file.
patterns = {}
upward = {}
for number, line in enumerate(layout_file.read_text().splitlines(), 1):
    where = f"{layout_file}:{number}"
    if not line.strip() or line.startswith("#"):
        continue
    m = re.match(r"upward (\S+) (\w+) (\S+): \S", line)
    if m:
        upward[(m.group(1), m.group(2))] = m.group(3)
        continue
    m = re.match(r"(\d+|-) +(\w+|-) +(\S+): \S", line)
    if not m or (m.group(1) == "-") != (m.group(2) == "-") or m.group(2) not in builds + ("-",):
        sys.exit(f"{where}: error: not LEVEL BUILD PATTERN: what it holds")
    level = None if m.group(1) == "-" else int(m.group(1))
    patterns[m.group(3)] = (level, None if level is None else m.group(2))
if not any(level for level, _ in patterns.values()):
    sys.exit(f"{layout_file}: error: no levels")


def entry_of(name: str):
    """The (level, build) of the longest pattern that names the file, or None when none does."""
    best = None
    for pattern, entry in patterns.items():
        glob = pattern + "*" if pattern.endswith("/") else pattern
        if fnmatch.fnmatch(name, glob) and (best is None or len(pattern) > len(best[0])):
            best = (pattern, entry)
    return best[1] if best else None


def build_of(name: str) -> str:
    return entry_of(name)[1]


def level_of(name: str):
    entry = entry_of(name)
    return entry[0] if entry else None


def skipped(folder: Path) -> bool:
    """What the tree holds that is no part of it: hidden folders, build folders (build* at the top,
    as .gitignore has them, or any that CMake configured), npm's packages."""
    return (folder.name.startswith(".") or folder.name == "node_modules" or (folder / "CMakeCache.txt").exists()
            or (folder.parent == top and folder.name.startswith("build")))


def walk(folder: Path):
    for path in sorted(folder.iterdir()):
        if path.is_dir():
            if not skipped(path):
                yield from walk(path)
        elif path.suffix in (".h", ".cpp", ".S"):
            yield path.relative_to(top).as_posix()


guide = top / "docs" / "developing.md"
if guide.exists() and f"`{layout_file.name}`" not in guide.read_text():
    faults.append(f"docs/developing.md: error: does not point at `{layout_file.name}`, where the levels are")
for folder in sorted(p for p in top.iterdir() if p.is_dir() and not skipped(p)):
    if entry_of(folder.name + "/") is None:
        faults.append(f"{folder.name}/: error: a top folder that {layout_file.name} does not name")
for path in sorted(p for p in top.iterdir() if p.is_file() and not p.name.startswith(".")):
    if path.suffix not in (".h", ".cpp", ".S") and entry_of(path.name) is None:
        faults.append(f"{path.name}: error: a file at the top that {layout_file.name} does not name")
sources = []
for name in walk(top):
    if level_of(name) is None:
        faults.append(f"{name}: error: in no level of {layout_file.name}")
    else:
        sources.append(name)

# Where each routine is defined: a label of a .S file (and which of them .global makes seen from
# other files), or a C++ function defined at the start of a line. And what each header declares:
# a function at the start of a line, ended by ";". Either may begin with attributes and
# extern "C".
lead = r'^(?:\[\[\w+\]\]\s+|extern\s+"C"\s+)*(?:[\w:<>*&\[\]]+\s+)+\**'
defined_in = {}
definitions = {}
declared_in = {}
global_in = {}
for name in sources:
    text = (top / name).read_text()
    if name.endswith(".S"):
        routines = re.findall(r"^([A-Za-z_]\w*):", text, re.M)
        for listed in re.findall(r"^\s*\.globa?l\s+([\w\s,]+)", text, re.M):
            for routine in re.split(r"[\s,]+", listed.strip()):
                global_in.setdefault(routine, set()).add(name)
    else:
        routines = re.findall(lead + r"(\w+)\s*\([^;{]*\)\s*(?:const\s*|noexcept\s*)*\{", text, re.M)
    for routine in routines:
        defined_in.setdefault(routine, name)
        definitions.setdefault(routine, []).append(name)
    if name.endswith(".h"):
        for m in re.finditer(lead + r"(\w+)\s*\([^;{}]*\)\s*(?:const\s*|noexcept\s*)*;", text, re.M):
            declared_in.setdefault(name, []).append((m.group(1), text.count("\n", 0, m.start(1)) + 1))


def linked_together(one: str, other: str) -> bool:
    return "both" in (build_of(one), build_of(other)) or build_of(one) == build_of(other)


def seen_from_others(routine: str, name: str):
    """The other files whose definition of the routine a call from name reaches: none when name
    defines it itself; only files of a build that links name; of the assembly, only the labels
    that .global lists."""
    places = definitions.get(routine, [])
    if name in places:
        return []
    return [place for place in places if linked_together(place, name)
            and (not place.endswith(".S") or place in global_in.get(routine, ()))]


def included(name: str, target: str):
    """The file that an #include "target" of name opens, as the compiler looks: beside the
    including file first, then from the top; one that is not there (a generated one) is named
    from the top."""
    beside = os.path.normpath(Path(name).parent / target).replace(os.sep, "/")
    return beside if (top / beside).is_file() else target


# The assembly's calls and jumps, conditional ones and loops included, to a named routine.
branch = re.compile(r"\s*(?:\w+:\s*)?(call[wl]?|lcall[wl]?|l?jmp[wl]?|j[a-z]{1,4}|loop[a-z]{0,2}[wl]?)"
                    r"\s+([A-Za-z_]\w*)\s*(?:#.*)?$")
for name in sources:
    level, build = entry_of(name)
    for number, line in enumerate((top / name).read_text().splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        target = included(name, m.group(1)) if m else None
        target_entry = entry_of(target) if target else None
        if target_entry:
            if target_entry[1] not in ("both", build):
                links = "only one build links" if build == "both" else "only the other build links"
                faults.append(f"{name}:{number}: error: includes {target}, which {links}")
            if target_entry[0] is None or target_entry[0] > level:
                faults.append(f"{name}:{number}: error: includes {target}, which stands above {name}")
        m = branch.match(line) if name.endswith(".S") else None
        if m:
            for target in seen_from_others(m.group(2), name):
                if level_of(target) > level:
                    faults.append(f"{name}:{number}: error: {m.group(1)} {m.group(2)}, in {target}, "
                                  f"which stands above {name}")

# Declared below, defined only above: an arrow upward that no #include shows. A routine of the
# same name defined at or below the header is the one it declares. A listed arrow holds only while
# the file it names is the one above the header that defines the routine.
arrows = set()
for header, functions in declared_in.items():
    for function, number in functions:
        places = definitions.get(function, [])
        if not places or min(level_of(place) for place in places) <= level_of(header):
            continue
        listed = upward.get((header, function))
        if listed in places:
            arrows.add((header, function))
        for place in places:
            if place != listed:
                faults.append(f"{header}:{number}: error: declares {function}, which {place} defines above it")
for (header, function), definition in upward.items():
    if (header, function) not in arrows:
        faults.append(f"{layout_file.name}: error: upward {header} {function} {definition}, an arrow that is not there")

for fault in faults:
    print(fault)
levels = len(set(level for level, _ in patterns.values() if level))
print(f"{len(sources)} files of {levels} levels checked, {len(faults)} against the order")
sys.exit(1 if faults else 0)
