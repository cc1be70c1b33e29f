#!/usr/bin/env python3
"""Writes a text as DOS reads it: IBM PC characters (code page 437) and CR LF at every line end."""
import sys
from pathlib import Path

source, destination = Path(sys.argv[1]), Path(sys.argv[2])
text = source.read_text(encoding="utf-8").replace("\r\n", "\n")
try:
    data = text.replace("\n", "\r\n").encode("cp437")
except UnicodeEncodeError as error:
    line = text.count("\n", 0, error.start) + 1
    sys.exit(f"{source}:{line}: error: {text[error.start]!r} has no IBM PC character")
destination.write_bytes(data)
