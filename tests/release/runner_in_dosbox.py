#!/usr/bin/env python3
"""Installs the build into a fresh prefix and tries a library with the installed topicpop-dosbox as an author would: a clean DOS screen, an edit made on the host while DOSBox runs shown when the page is read again, and a topic in a sub-folder."""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "dosbox"))
import dosbox_harness as harness  # noqa: E402

PAGE_ROW, PAGE_COLUMN = 3, 5  # the page window's first text line
MENU = b"page.txt:A page\r\nsub\\deep.txt:Deep down\r\n"


def page_line(screen: harness.Screen) -> str:
    return screen.text(PAGE_ROW, PAGE_COLUMN, 74).rstrip()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", type=Path)
    parser.add_argument("--programs", type=Path, required=True, help="the folder of SNAP.COM")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="topicpop-runner-") as top:
        top = Path(top)
        prefix = top / "prefix"
        subprocess.run(["cmake", "--install", str(args.build), "--prefix", str(prefix)],
                       check=True, stdout=subprocess.DEVNULL)
        library = top / "library"
        (library / "sub").mkdir(parents=True)
        (library / "mainhelp.mnu").write_bytes(MENU)
        (library / "page.txt").write_bytes(b"First words\r\n")
        (library / "sub" / "deep.txt").write_bytes(b"From the sub-folder\r\n")
        drive = top / "d"
        drive.mkdir()
        (drive / "SNAP.COM").write_bytes((args.programs / "SNAP.COM").read_bytes())
        autoexec = ["@echo off", "SNAP", "echo ready > READY.TXT"]
        launcher = [str(prefix / "bin" / "topicpop-dosbox"), str(library), "--"]
        try:
            with harness.KeyedSession(drive, autoexec, launcher=launcher) as session:
                session.wait_file("READY.TXT")
                session.snap("prompt")
                session.key("ctrl+slash", "F1")
                session.snap("first")
                session.key("Escape")
                (library / "page.txt").write_bytes(b"Edited words\r\n")
                # The pop-up shows the page from memory; read again, it is the edit.
                session.key("ctrl+slash", "Left", "F1")
                session.snap("edited")
                session.key("Left", "F2")
                session.snap("deep")
                session.key("Escape")
                shots = session.finish()
                console = session.log_path.read_text(errors="replace")
        except harness.HarnessError as error:
            print(f"harness: {error}")
            return 1
    faults = []
    prompt = shots["prompt"]
    rows = [prompt.text(row) for row in range(harness.ROWS)]
    first = next(text for text in rows if text.strip())
    if not first.startswith(" TopicPop"):
        faults.append(f"the screen begins with {first!r}: it was not cleared for the sign-on")
    faults += [f"row {row} shows the rig's mount: {text!r}" for row, text in enumerate(rows)
               if "mount c" in text.lower()]
    for label, expected in (("first", "First words"), ("edited", "Edited words"),
                            ("deep", "From the sub-folder")):
        if page_line(shots[label]) != expected:
            faults.append(f"{label}: the page reads {page_line(shots[label])!r}, expected {expected!r}")
    if console:
        faults.append(f"the runner printed {console!r}")
    for fault in faults:
        print(fault)
    if faults:
        for label, shot in shots.items():
            print(f"{label}:\n{shot.render()}")
        return 1
    print("the installed runner showed the library in place: the edit, the sub-folder, a clean screen")
    return 0


if __name__ == "__main__":
    sys.exit(main())
