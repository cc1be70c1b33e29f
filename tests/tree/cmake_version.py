#!/usr/bin/env python3
"""Checks that CMakeLists.txt and CMakePresets.json ask for the same CMake version, so that
neither promises a CMake the other refuses.
usage: cmake_version.py SOURCE_DIR"""
import json
import re
import sys
from pathlib import Path

top = Path(sys.argv[1])
lists = (top / "CMakeLists.txt").read_text()
m = re.search(r"^cmake_minimum_required\(VERSION (\d+)\.(\d+)(?:\.(\d+))?\)", lists, re.M)
if not m:
    sys.exit("CMakeLists.txt: error: no cmake_minimum_required(VERSION ...)")
asked = tuple(int(part or 0) for part in m.groups())
needed = json.loads((top / "CMakePresets.json").read_text()).get("cmakeMinimumRequired", {})
presets = tuple(needed.get(part, 0) for part in ("major", "minor", "patch"))
if asked != presets:
    sys.exit(f"CMakeLists.txt: error: asks for CMake {'.'.join(map(str, asked))}, "
             f"CMakePresets.json for {'.'.join(map(str, presets))}")
print(f"both ask for CMake {'.'.join(map(str, asked))}")
