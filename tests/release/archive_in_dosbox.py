#!/usr/bin/env python3
"""Unpacks the DOS package as a user would and starts TOPICPOP from there in DOSBox, over the sample library it brings: the hot key must show that library's main menu, and Esc the screen from before."""
import argparse
import shutil
import sys
import tempfile
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "dosbox"))
import dosbox_harness as harness  # noqa: E402

LIBRARY = "DOC\\TOPICPOP\\SAMPLES"
MENU_LABEL = " MAIN MENU "


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("archive", type=Path)
    parser.add_argument("--programs", type=Path, required=True, help="the folder of SNAP.COM")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="topicpop-archive-") as top:
        drive = Path(top) / "c"
        drive.mkdir()
        with zipfile.ZipFile(args.archive) as archive:
            archive.extractall(drive)
        shutil.copy(args.programs / "SNAP.COM", drive)
        title = (drive / "DOC/TOPICPOP/SAMPLES/MAINHELP.MNU").read_bytes().split(b"\r\n")[0]
        title = title.removeprefix(b".title:")[:55].decode("cp437")
        autoexec = ["@echo off", "SNAP", f"C:\\BIN\\TOPICPOP C:\\{LIBRARY}", "cls", "echo ready > READY.TXT"]
        try:
            with harness.KeyedSession(drive, autoexec) as session:
                session.wait_file("READY.TXT")
                session.snap("before")
                session.key("ctrl+slash")
                session.snap("menu")
                session.key("Escape")
                session.snap("after")
                shots = session.finish()
        except harness.HarnessError as error:
            print(f"harness: {error}")
            return 1
    faults = []
    menu = shots["menu"]
    if menu.text(5, 33, 43) != MENU_LABEL:
        faults.append(f"row 5 reads {menu.text(5)!r}: no main menu window")
    if menu.text(6, 15, 14 + len(title)) != title:
        faults.append(f"row 6 reads {menu.text(6)!r}, expected the title {title!r}")
    if shots["after"].cells != shots["before"].cells:
        faults.append("after Esc the screen differs from the one before")
    for fault in faults:
        print(fault)
    if faults:
        print(menu.render())
        return 1
    print("the unpacked program showed the unpacked library's main menu and gave the screen back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
