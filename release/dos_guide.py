#!/usr/bin/env python3
"""Writes the guide for DOS users: the frame in GUIDE.TXT.in, and in place of each of its
@Heading@ lines that section of the authoring guide, Markdown turned into plain text of
at most 79 columns. The authoring guide stays the one source of what both state.

usage: dos_guide.py FRAME AUTHORING_GUIDE VERSION OUTPUT"""
import re
import sys
import textwrap
from pathlib import Path

WRAP = 76          # prose
WIDTH = 79         # any line: a DOS screen's 80 columns, less the one that wraps
INDENT = "    "    # code blocks, and a table cell under its row's name
PLACE = re.compile(r"^@(.+)@$")


class GuideError(Exception):
    pass


def sections(markdown: str) -> dict[str, list[str]]:
    """The "## " sections by heading, each with its lines up to the next one."""
    found: dict[str, list[str]] = {}
    lines = None
    for line in markdown.splitlines():
        if line.startswith("## "):
            lines = found.setdefault(line[3:].strip(), [])
        elif lines is not None:
            lines.append(line)
    return found


def plain(text: str) -> str:
    """Inline Markdown as it reads in plain text."""
    text = re.sub(r"!\[[^]]*\]\([^)]*\)", "", text)
    text = re.sub(r"\[([^]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    return re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\1", text)


def wrap(text: str, first: str = "", rest: str = "") -> list[str]:
    return textwrap.wrap(plain(text), WRAP, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False)


def cells(row: str) -> list[str]:
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def render_table(rows: list[str]) -> list[str]:
    """In aligned columns where they fit; else each row as a paragraph of its name and
    value, then its further cells, each named by its column."""
    header, body = cells(rows[0]), [cells(row) for row in rows[2:]]
    table = [[plain(cell) for cell in row] for row in [header, *body]]
    widths = [max(len(row[k]) for row in table) for k in range(len(header))]
    if 2 + sum(widths) + 2 * (len(widths) - 1) <= WIDTH:
        rule = ["-" * width for width in widths]
        return ["  " + "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
                for row in [table[0], rule, *table[1:]]]
    out: list[str] = []
    for row in body:
        parts = [f"{row[0]}: {row[1]}", *(f"{name}: {cell}" for name, cell in zip(header[2:], row[2:]))]
        if out:
            out.append("")
        out += wrap(" ".join(part + ("" if part[-1] in ".!?" else ".") for part in parts), "  ", INDENT)
    return out


def render(lines: list[str]) -> list[str]:
    """A section's body: headings, paragraphs, lists, tables and code blocks."""
    out: list[str] = []
    i = 0

    def gap():
        if out and out[-1]:
            out.append("")

    while i < len(lines):
        line = lines[i]
        if not line.strip() or line.startswith("!["):
            i += 1
        elif line.startswith("### "):
            gap()
            title = plain(line[4:].strip())
            out += [title, "~" * len(title)]
            i += 1
        elif line.startswith("```"):
            gap()
            i += 1
            while not lines[i].startswith("```"):
                out.append(INDENT + lines[i])
                i += 1
            i += 1
        elif line.startswith(INDENT):
            gap()
            while i < len(lines) and (lines[i].startswith(INDENT) or not lines[i].strip()):
                out.append(lines[i].rstrip())
                i += 1
            while out and not out[-1]:
                out.pop()
        elif line.startswith("|"):
            gap()
            start = i
            while i < len(lines) and lines[i].startswith("|"):
                i += 1
            out += render_table(lines[start:i])
        elif line.startswith("- "):
            gap()
            while i < len(lines) and lines[i].startswith("- "):
                item = [lines[i][2:]]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                out += wrap(" ".join(item), "  - ", "    ")
        else:
            gap()
            paragraph = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("|", "- ", INDENT, "```")):
                paragraph.append(lines[i].strip())
                i += 1
            out += wrap(" ".join(paragraph))
    return out


def guide(frame: str, markdown: str, version: str) -> list[str]:
    found = sections(markdown)
    out: list[str] = []
    for line in frame.replace("@VERSION@", version).splitlines():
        place = PLACE.match(line)
        if not place:
            # An underline as long as the heading it stands under.
            if re.fullmatch(r"=+|-+", line) and out and out[-1]:
                line = line[0] * len(out[-1])
            out.append(line)
            continue
        heading = place.group(1)
        if heading not in found:
            raise GuideError(f"the authoring guide has no section \"## {heading}\"")
        title = plain(heading)
        out += [title, "-" * len(title), "", *render(found[heading])]
    for number, line in enumerate(out, 1):
        if len(line) > WIDTH:
            raise GuideError(f"line {number} of the guide is {len(line)} columns wide: {line!r}")
        if re.search(r"`|\]\(|^\|", line):
            raise GuideError(f"line {number} of the guide holds Markdown: {line!r}")
    return out


def main() -> int:
    if len(sys.argv) != 5:
        sys.exit(__doc__.splitlines()[-1])
    frame, markdown, version, output = sys.argv[1], Path(sys.argv[2]), sys.argv[3], Path(sys.argv[4])
    try:
        lines = guide(Path(frame).read_text(encoding="utf-8"), markdown.read_text(encoding="utf-8"), version)
    except GuideError as error:
        sys.exit(f"{markdown}: error: {error}")
    output.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
