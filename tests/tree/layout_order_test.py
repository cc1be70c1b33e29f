#!/usr/bin/env python3
"""The layout check over a small tree of three levels, with each kind of fault planted in turn:
each must fail, naming the file, and the tree without a fault must pass."""
import subprocess
import sys
import tempfile
from pathlib import Path

check = Path(__file__).with_name("layout_order.py")

LAYOUT = """# three levels
1 both low/: the ground
1 dos  low/dos/: one build's
2 both mid/: above it
2 both mid/*.S: the assembly
3 host top/: the tools and tests
- - notes/: no source
- - docs/: the guide
upward mid/report.h report top/report.cpp: the one arrow up
"""
TREE = {
    "layout.txt": LAYOUT,
    "low/base.h": "int base();\n",
    "low/base.cpp": '#include "low/base.h"\nint base() { return 1; }\n',
    "low/dos/port.cpp": '#include "low/base.h"\nint port() { return base(); }\n',
    "mid/reader.cpp": '#include "low/base.h"\n#include "mid/report.h"\nint read() { return base(); }\n',
    "mid/report.h": "void report();\n",
    "mid/hooks.S": "hook:\n        call    base_label\n",
    "low/entry.S": "base_label:\n        ret\n",
    "top/report.cpp": '#include "mid/report.h"\nvoid report() {}\n',
    "top/up.S": "up_label:\n        ret\n",
    "notes/readme.md": "text\n",
    "docs/developing.md": "## Layout\n\nThe levels are in `layout.txt`.\n",
}
# What is planted, as a file and its new text, and what the check must say.
CASES = [
    ("an include of a higher level", "mid/reader.cpp", '#include "top/report.h"\n',
     "mid/reader.cpp:1: error: includes top/report.h, which stands above"),
    ("a file of both builds including one build's", "mid/reader.cpp", '#include "low/dos/port.h"\n',
     "which only one build links"),
    ("one build's file including the other's", "top/report.cpp", '#include "low/dos/port.h"\n',
     "which only the other build links"),
    ("a call of the assembly into a higher level", "mid/hooks.S", "hook:\n        call    up_label\n",
     "mid/hooks.S:2: error: call up_label, in top/up.S, which stands above"),
    ("a source file in no level", "notes/stray.cpp", "int stray() { return 0; }\n",
     "notes/stray.cpp: error: in no level"),
    ("a top folder the list does not name", "extra/more.txt", "text\n",
     "extra/: error: a top folder that layout.txt does not name"),
    ("a header declaring what a higher level defines", "low/base.h", "int base();\nvoid report();\n",
     "low/base.h: error: declares report, which top/report.cpp defines above it"),
    ("the upward arrow gone, its listing left", "mid/report.h", "\n",
     "an arrow that is not there"),
    ("a developers' guide that does not point at the list", "docs/developing.md", "## Layout\n\nThe levels.\n",
     "docs/developing.md: error: does not point at `layout.txt`"),
]


def run(tree: dict) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as folder:
        for name, text in tree.items():
            path = Path(folder) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(check), folder], capture_output=True, text=True)


failures = []
clean = run(TREE)
if clean.returncode != 0:
    failures.append(f"the tree without a fault: exit status {clean.returncode}\n{clean.stdout}{clean.stderr}")
for description, name, text, expected in CASES:
    result = run({**TREE, name: text})
    if result.returncode != 1 or expected not in result.stdout:
        failures.append(f"{description}: exit status {result.returncode}, wanted a line with \"{expected}\"\n"
                        f"{result.stdout}{result.stderr}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
