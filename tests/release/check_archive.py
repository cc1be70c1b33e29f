#!/usr/bin/env python3
"""Unpacks the DOS package into a fresh folder and checks it as a DOS user and FreeDOS's package tools would see it."""
import argparse
import re
import sys
import tempfile
import zipfile
from pathlib import Path

DOS_NAME = re.compile(r"^[A-Z0-9_$~!#%&@^()-]{1,8}(\.[A-Z0-9_$~!#%&@^()-]{1,3})?$")
TEXT_SUFFIXES = {".TXT", ".LSM", ".MNU"}
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Copying-policy"]
# What a DOS user reads the guide for, each under its heading.
GUIDE_HEADINGS = ["Installing", "Keys in the window", "Menu files", "Page files", "The error box"]
# The Linux side has no place in it.
GUIDE_STRANGERS = ["topicpop-check", "topicpop-view", "topicpop-dosbox", "scripts/", "cmake"]


def guide_faults(data: bytes) -> list[str]:
    """GUIDE.TXT as plain text on an 80-column DOS screen."""
    faults = []
    lines = data.decode("cp437").split("\r\n")
    for number, line in enumerate(lines, 1):
        if len(line) > 79:
            faults.append(f"GUIDE.TXT:{number}: {len(line)} columns wide")
        if re.search(r"`|\]\(|^\s*\|", line):
            faults.append(f"GUIDE.TXT:{number}: Markdown: {line!r}")
        faults += [f"GUIDE.TXT:{number}: names {word}" for word in GUIDE_STRANGERS if word in line]
    for heading in GUIDE_HEADINGS:
        if not any(lines[k] == heading and set(lines[k + 1]) == {"-"} for k in range(len(lines) - 1)):
            faults.append(f"GUIDE.TXT: no section {heading!r}")
    return faults


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("archive", type=Path)
    parser.add_argument("--com", type=Path, required=True, help="the TOPICPOP.COM the package must hold")
    parser.add_argument("--samples", type=Path, required=True, help="the sample library it must hold")
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    faults = []

    if args.archive.name != f"topicpop-{args.version}.zip":
        faults.append(f"{args.archive.name}: not named after version {args.version}")
    with tempfile.TemporaryDirectory() as top, zipfile.ZipFile(args.archive) as archive:
        archive.extractall(top)
        root = Path(top)
        files = sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())

        for name in files:
            for part in name.split("/"):
                if not DOS_NAME.match(part):
                    faults.append(f"{name}: {part!r} is not a DOS 8.3 name")
        samples = sorted(f"DOC/TOPICPOP/SAMPLES/{p.name.upper()}" for p in args.samples.iterdir()
                         if not p.name.startswith("."))
        expected = sorted(["APPINFO/TOPICPOP.LSM", "BIN/TOPICPOP.COM", "DOC/TOPICPOP/README.TXT",
                           "DOC/TOPICPOP/GUIDE.TXT", "DOC/TOPICPOP/LICENSE.TXT", *samples])
        for name in sorted(set(files) - set(expected)):
            faults.append(f"{name}: does not belong in the package")
        for name in sorted(set(expected) - set(files)):
            faults.append(f"{name}: missing")

        for name in files:
            if Path(name).suffix not in TEXT_SUFFIXES:
                continue
            data = (root / name).read_bytes()
            if re.search(rb"(?<!\r)\n", data) or not data.endswith(b"\r\n"):
                faults.append(f"{name}: not every line ends with CR LF")

        if (root / "BIN/TOPICPOP.COM").exists() and \
                (root / "BIN/TOPICPOP.COM").read_bytes() != args.com.read_bytes():
            faults.append("BIN/TOPICPOP.COM: not the program just built")
        for sample in samples:
            source = args.samples / Path(sample).name.lower()
            if (root / sample).exists() and source.exists() and (root / sample).read_bytes() != source.read_bytes():
                faults.append(f"{sample}: its bytes differ from {source}")

        guide = root / "DOC/TOPICPOP/GUIDE.TXT"
        if guide.exists():
            faults += guide_faults(guide.read_bytes())

        lsm_path = root / "APPINFO/TOPICPOP.LSM"
        if lsm_path.exists():
            lines = lsm_path.read_bytes().decode("ascii").split("\r\n")
            if lines[0] != "Begin3" or "End" not in lines:
                faults.append("APPINFO/TOPICPOP.LSM: not framed by Begin3 and End")
            fields = dict(re.match(r"([A-Za-z-]+):\s*(.*)", l).groups() for l in lines if re.match(r"[A-Za-z-]+:", l))
            for name in LSM_FIELDS:
                if not fields.get(name):
                    faults.append(f"APPINFO/TOPICPOP.LSM: no {name}")
            if fields.get("Version") != args.version:
                faults.append(f"APPINFO/TOPICPOP.LSM: version {fields.get('Version')!r}, expected {args.version}")

    for fault in faults:
        print(fault)
    print(f"{len(files)} files in {args.archive.name}, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
