#!/usr/bin/env python3
"""Takes the documentation's picture: TOPICPOP resident over a help library in real DOSBox, keys pressed, the DOSBox window captured with ImageMagick."""

import argparse
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no cache folder in the source tree
import dosbox_harness as harness  # noqa: E402

# SNAP.COM reports the machine waiting for a key before DOSBox has painted
# that frame; the picture waits a few frames more.
PAINT_SECONDS = 0.5


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--com", type=Path, required=True, help="TOPICPOP.COM")
    parser.add_argument("--programs", type=Path, required=True, help="the folder of SNAP.COM")
    parser.add_argument("--library", type=Path, required=True)
    parser.add_argument("--keys", default="ctrl+slash", help="xdotool key names, pressed in turn")
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="topicpop-picture-") as top:
        drive = Path(top) / "c"
        drive.mkdir()
        shutil.copy(args.com, drive / "TOPICPOP.COM")
        shutil.copy(args.programs / "SNAP.COM", drive)
        shutil.copytree(args.library, drive / "HELP")
        autoexec = ["@echo off", "SNAP", "cls", "TOPICPOP C:\\HELP", "echo ready > READY.TXT"]
        with harness.KeyedSession(drive, autoexec) as session:
            session.wait_file("READY.TXT")
            session.key(*args.keys.split())
            time.sleep(PAINT_SECONDS)
            window = harness.xdotool(session.display, "search", "--name", "DOSBox").split()[0]
            # Sixteen colours are all a text screen has: the file stays small.
            subprocess.run(["import", "-display", session.display, "-window", window, "-colors", "16", "-strip",
                            str(args.output)], check=True)
    print(f"{args.output}: {args.output.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
