#!/usr/bin/env python3
"""The layout check over a small tree of three levels, with each kind of fault planted in turn:
each must fail, naming the file and line, and the tree without a fault, or with what only looks
like one, must pass."""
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
2 host mid/host_*: the host's stand-in beside it
3 host top/: the tools and tests
- - notes/: no source
- - docs/: the guide
- - layout.txt: this list
upward mid/report.h report top/report.cpp: the one arrow up
"""
TREE = {
    "layout.txt": LAYOUT,
    "low/base.h": "int base();\n",
    "low/base.cpp": '#include "low/base.h"\nint base() { return 1; }\n',
    "low/dos/port.h": "int port();\n",
    "low/dos/port.cpp": '#include "low/dos/port.h"\n#include "low/base.h"\nint port() { return base(); }\n',
    "mid/host_stub.h": "int stub();\n",
    "mid/reader.cpp": '#include "low/base.h"\n#include "mid/report.h"\nint read() { return base(); }\n',
    "mid/report.h": "void report();\n",
    "mid/hooks.S": "hook:\n        call    base_label\n        jz      base_label\ndone:\n        ret\n",
    "low/entry.S": "        .global base_label\nbase_label:\n        ret\n",
    "top/report.cpp": '#include "mid/report.h"\nvoid report() {}\n',
    "top/up.S": "        .global up_label, other_label\nup_label:\nother_label:\ndone:\n        ret\n",
    "notes/readme.md": "text\n",
    "docs/developing.md": "## Layout\n\nThe levels are in `layout.txt`.\n",
}

# The assembly's ways to reach another file's routine: every branch that names a label.
CONDITIONS = ["o", "no", "b", "c", "nae", "nb", "nc", "ae", "e", "z", "ne", "nz", "be", "na", "nbe", "a",
              "s", "ns", "p", "pe", "np", "po", "l", "nge", "nl", "ge", "le", "ng", "nle", "g"]
BRANCHES = (["call", "callw", "calll", "lcall", "jmp", "jmpw", "ljmp", "jcxz", "jecxz",
             "loop", "loopw", "loopz", "loope", "loopnz", "loopne"] + ["j" + c for c in CONDITIONS])
# How a declaration may begin, up to the routine's name.
DECLARATIONS = ["void ", 'extern "C" void ', "[[noreturn]] void ", 'extern "C" [[noreturn]] void ',
                "static inline void ", 'extern "C" const char* ', 'extern "C" uint16_t* ']
# Files above the arrow's header that could define its routine a second time, before and after
# the listed one in the tree's order.
SECOND_DEFINITIONS = ["top/another.cpp", "top/second.cpp", "top/sub/more.cpp", "top/up.S"]

# What is planted, as the files and their new texts, and what the check must say.
CASES = [
    ("an include of a higher level", {"mid/reader.cpp": '#include "top/report.h"\n'},
     "mid/reader.cpp:1: error: includes top/report.h, which stands above"),
    ("a file of both builds including one build's", {"mid/reader.cpp": '#include "low/dos/port.h"\n'},
     "mid/reader.cpp:1: error: includes low/dos/port.h, which only one build links"),
    ("one build's file including the other's", {"top/report.cpp": '#include "low/dos/port.h"\n'},
     "top/report.cpp:1: error: includes low/dos/port.h, which only the other build links"),
    ("an include beside it of one build's, at the same level", {"mid/reader.cpp": '#include "host_stub.h"\n'},
     "mid/reader.cpp:1: error: includes mid/host_stub.h, which only one build links"),
    ("an include below it of one build's, at the same level", {"low/base.cpp": '#include "dos/port.h"\n'},
     "low/base.cpp:1: error: includes low/dos/port.h, which only one build links"),
    ("an include up and across of the other build's", {"mid/host_stub.h": '#include "../low/dos/port.h"\n'},
     "mid/host_stub.h:1: error: includes low/dos/port.h, which only the other build links"),
    ("a call with a label before it into a higher level",
     {"mid/hooks.S": "hook:\n        call    base_label\nthere:  call    up_label # up\n"},
     "mid/hooks.S:3: error: call up_label, in top/up.S, which stands above"),
    ("a source file in no level", {"notes/stray.cpp": "int stray() { return 0; }\n"},
     "notes/stray.cpp: error: in no level"),
    ("a top folder the list does not name", {"extra/more.txt": "text\n"},
     "extra/: error: a top folder that layout.txt does not name"),
    ("a file at the top the list does not name", {"stray.conf": "[cpu]\n"},
     "stray.conf: error: a file at the top that layout.txt does not name"),
    ("the upward arrow gone, its listing left", {"mid/report.h": "\n"},
     "an arrow that is not there"),
    ("the upward arrow's routine moved to another file",
     {"top/report.cpp": "\n", "top/moved.cpp": '#include "mid/report.h"\nvoid report() {}\n'},
     "mid/report.h:1: error: declares report, which top/moved.cpp defines above it"),
    ("a developers' guide that does not point at the list", {"docs/developing.md": "## Layout\n\nThe levels.\n"},
     "docs/developing.md: error: does not point at `layout.txt`"),
]
CASES += [(f"{branch} into a higher level", {"mid/hooks.S": f"hook:\n        {branch} other_label\n"},
           f"mid/hooks.S:2: error: {branch} other_label, in top/up.S, which stands above") for branch in BRANCHES]
CASES += [(f"a header declaring as '{lead}' what a higher level defines",
           {"low/base.h": f"int base();\n{lead}report();\n",
            "top/report.cpp": f'#include "mid/report.h"\n{lead}report() {{}}\n'},
           "low/base.h:2: error: declares report, which top/report.cpp defines above it") for lead in DECLARATIONS]
CASES += [(f"the upward arrow's routine defined in {second} too",
           {second: "        .global report\nreport:\n" if second.endswith(".S") else "void report() {}\n"},
           f"mid/report.h:1: error: declares report, which {second} defines above it")
          for second in SECOND_DEFINITIONS]
# What only looks like a fault: each file's own label of a name that another file keeps to itself,
# and a label of a higher file that .global does not list, so no other file can reach it.
CLEAN = [
    ("a jump to its own label", {"mid/hooks.S": "hook:\n        jnz     done\ndone:\n        ret\n"}),
    ("a name of a higher file's own label", {"mid/hooks.S": "hook:\n        loop    private\nprivate:\n",
                                             "top/up.S": "private:\n        ret\n"}),
]


def run(tree: dict) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as folder:
        for name, text in tree.items():
            path = Path(folder) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(check), folder], capture_output=True, text=True)


failures = []
for description, planted in [("the tree without a fault", {})] + CLEAN:
    result = run({**TREE, **planted})
    if result.returncode != 0:
        failures.append(f"{description}: exit status {result.returncode}\n{result.stdout}{result.stderr}")
for description, planted, expected in CASES:
    result = run({**TREE, **planted})
    if result.returncode != 1 or expected not in result.stdout:
        failures.append(f"{description}: exit status {result.returncode}, wanted a line with \"{expected}\"\n"
                        f"{result.stdout}{result.stderr}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
