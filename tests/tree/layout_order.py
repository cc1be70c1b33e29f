#!/usr/bin/env python3
"""Checks that the tree runs one way, as the README's "Layout" list orders it: every #include,
and every call or jump of the assembly to a routine of another file, names only a file of its
own level or of one listed before it; and that portable code includes nothing one build alone links."""
import fnmatch
import re
import sys
from pathlib import Path

top = Path(sys.argv[1])
readme = (top / "README.md").read_text()
layout = readme[readme.index("## Layout"):]
# The numbered list, each item naming its files by backticked patterns on its first line:
# "6. `resident/*.S` and `resident/host_*.cpp` ...". A folder pattern ends in "/".
patterns = []
for number, first_line in re.findall(r"^(\d+)\. (.*)$", layout, re.M):
    for pattern in re.findall(r"`([a-z_]+/[^`\s]*)`", first_line.split(":")[0] if ":" in first_line else first_line):
        patterns.append((pattern, int(number)))
if not patterns:
    sys.exit("README.md: no numbered list of folders under Layout")
# What one build alone links: the platform's two back ends, the DOS entry, the host's stand-ins.
one_build = ("platform/dos/*", "platform/model/*", "entry/*", "resident/*.S", "resident/host_*")


def level_of(name: str):
    """The level of the most specific pattern that names the file, or None outside the list."""
    best = None
    for pattern, level in patterns:
        glob = pattern + "*" if pattern.endswith("/") else pattern
        if fnmatch.fnmatch(name, glob) and (best is None or len(pattern) > len(best[0])):
            best = (pattern, level)
    return best[1] if best else None


def is_one_build(name: str) -> bool:
    return any(fnmatch.fnmatch(name, p) for p in one_build)


sources = sorted(p.relative_to(top).as_posix() for p in top.rglob("*")
                 if p.suffix in (".h", ".cpp", ".S") and "build" not in p.relative_to(top).parts[:1]
                 and level_of(p.relative_to(top).as_posix()) is not None)

# Where each routine that assembly may call is defined: a label of a .S file, or a C++
# function defined at the start of a line.
defined_in = {}
for name in sources:
    text = (top / name).read_text()
    if name.endswith(".S"):
        for label in re.findall(r"^([A-Za-z_]\w*):", text, re.M):
            defined_in.setdefault(label, name)
    else:
        for function in re.findall(r"^(?:[\w:<>*&\[\]]+\s+)+\**(\w+)\s*\([^;{]*\)\s*(?:const\s*)?\{", text, re.M):
            defined_in.setdefault(function, name)

faults = []
for name in sources:
    level = level_of(name)
    for number, line in enumerate((top / name).read_text().splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if m and "/" in m.group(1):
            target = m.group(1)
            if is_one_build(target) and not is_one_build(name):
                faults.append(f"{name}:{number}: includes {target}, which only one build links")
            target_level = level_of(target)
            if target_level is not None and target_level > level:
                faults.append(f"{name}:{number}: includes {target}, which stands above {name}")
        if name.endswith(".S"):
            m = re.match(r"\s*(?:\w+:\s*)?(call|callw|calll|jmp|ljmp)\s+([A-Za-z_]\w*)\s*(?:#.*)?$", line)
            if m and m.group(2) in defined_in and defined_in[m.group(2)] != name:
                target = defined_in[m.group(2)]
                if level_of(target) > level:
                    faults.append(f"{name}:{number}: {m.group(1)} {m.group(2)}, in {target}, which stands above {name}")
for fault in faults:
    print(fault)
print(f"{len(sources)} files of {len(set(l for _, l in patterns))} levels checked, {len(faults)} against the order")
sys.exit(1 if faults else 0)
