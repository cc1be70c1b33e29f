#!/usr/bin/env python3
"""Checks that every #include runs down the folder order that the README lists under "Layout"."""
import re
import sys
from pathlib import Path

top = Path(sys.argv[1])
readme = (top / "README.md").read_text()
layout = readme[readme.index("## Layout"):]
# The numbered list: "1. `platform/` ..."
order = re.findall(r"^\d+\. `([a-z]+)/`", layout, re.M)
if not order:
    sys.exit("README.md: no numbered folder list under Layout")
level = {folder: i for i, folder in enumerate(order)}
one_build = ("platform/dos/", "platform/model/")

faults = []
for folder in order:
    for path in sorted((top / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp", ".S"):
            continue
        name = path.relative_to(top).as_posix()
        for number, line in enumerate(path.read_text().splitlines(), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            target = m.group(1)
            if "/" not in target:
                continue  # beside the file itself
            if target.startswith(one_build) and not name.startswith(one_build):
                faults.append(f"{name}:{number}: includes {target}, which only one build links")
            target_folder = target.split("/")[0]
            if name.startswith(one_build) or target_folder not in level:
                continue
            if level[target_folder] > level[folder]:
                faults.append(f"{name}:{number}: includes {target}, which stands above {folder}/")
for fault in faults:
    print(fault)
print(f"{len(order)} folders checked, {len(faults)} includes against the order")
sys.exit(1 if faults else 0)
