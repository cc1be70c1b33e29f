#!/usr/bin/env python3
"""The end-to-end scenarios in DOSBox: each row a set-up, the keys to send and the screens expected, checked cell by cell."""

import argparse
import shutil
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # no cache folder in the source tree
import dosbox_harness as harness  # noqa: E402
from dosbox_harness import COLUMNS, ROWS, HarnessError, Screen

HERE = Path(__file__).resolve().parent
LIBRARY = HERE.parent / "fixtures" / "library"  # the one the unit and machine tests read too

# The product's banner on every window's bottom border, as its sign-on prints it.
BANNER = " TopicPop, pop-up help for whatever program runs. "
WINDOW_ATTRIBUTE = 0x2F
ITEM_KEY_ATTRIBUTE = 0x27     # the "F" of each label: the window attribute without intensity
HIDDEN_CURSOR_SHAPE = 0x2000
TITLE_WIDTH = 55              # a menu title's room inside the frame
HELP_PATH = "C:\\HELP"


class CheckFailed(Exception):
    pass


# ---- Expected screens, built over the screen that lay below -----------------

class Cells:
    def __init__(self, below: Screen):
        self.cells = list(below.cells)

    def put(self, row: int, column: int, text: str, attribute: int | None = None):
        for i, byte in enumerate(text.encode("cp437")):
            old = self.cells[row * COLUMNS + column + i]
            self.cells[row * COLUMNS + column + i] = (byte, old[1] if attribute is None else attribute)

    def set_attribute(self, row: int, column: int, attribute: int):
        self.cells[row * COLUMNS + column] = (self.cells[row * COLUMNS + column][0], attribute)

    def window(self, top: int, left: int, bottom: int, right: int):
        for row in range(top, bottom + 1):
            self.put(row, left, " " * (right - left + 1), WINDOW_ATTRIBUTE)
        inside = right - left - 1
        self.put(top, left, "╔" + "═" * inside + "╗")
        for row in range(top + 1, bottom):
            self.put(row, left, "║")
            self.put(row, right, "║")
        self.put(bottom, left, "╚" + "═" * inside + "╝")
        self.put(bottom, left + 6, BANNER)


def menu_screen(below: Screen, title: str, labels: list[str], frame_label: str) -> Cells:
    cells = Cells(below)
    cells.window(5, 10, 14, 70)
    if frame_label:
        cells.put(5, 33, frame_label)
    if title:
        cells.put(6, 15, title[:TITLE_WIDTH])
    for i in range(5):
        cells.set_attribute(7 + i, 12, ITEM_KEY_ATTRIBUTE)
        if i == len(labels):
            break
        cells.put(7 + i, 12, labels[i])
    return cells


def page_screen(below: Screen, title: str, lines: list[str], previous: bool, following: bool) -> Cells:
    cells = Cells(below)
    cells.window(1, 2, 14, 78)
    cells.put(1, 16, title)
    if previous:
        cells.put(2, 70, "-PgUp-")
    if following:
        cells.put(13, 70, "-PgDn-")
    for i, line in enumerate(lines):
        cells.put(3 + i, 5, line)
    return cells


def error_box(below: Screen, path: str) -> Cells:
    cells = Cells(below)
    cells.window(8, 11, 14, 69)
    cells.put(9, 17, "ERROR - Can't open file:")
    cells.put(11, 19, path)
    cells.put(13, 17, "Strike any key to continue.")
    return cells


def differences(actual: Screen, expected: list[tuple[int, int]]) -> str:
    """Empty when equal; otherwise the differing rows, characters and attributes."""
    report = []
    for row in range(ROWS):
        span = range(row * COLUMNS, (row + 1) * COLUMNS)
        wrong = [k - row * COLUMNS for k in span if actual.cells[k] != expected[k]]
        if not wrong:
            continue
        want = bytes(expected[k][0] for k in span).decode("cp437")
        report.append(f"row {row:2} expected |{want}|")
        report.append(f"       actual   |{actual.text(row)}|")
        cells = ", ".join(f"{c}: {expected[row * COLUMNS + c][1]:02X}h/{actual.attr(row, c):02X}h"
                          for c in wrong[:6])
        report.append(f"       columns (expected/actual attribute) {cells}{' ...' if len(wrong) > 6 else ''}")
    return "\n".join(report)


def expect_cells(actual: Screen, expected: Cells | Screen):
    found = differences(actual, expected.cells)
    if found:
        raise CheckFailed("cells differ:\n" + found)


def expect_hidden_cursor(actual: Screen):
    if actual.cursor_shape != HIDDEN_CURSOR_SHAPE:
        raise CheckFailed(f"cursor shape {actual.cursor_shape:04X}h, expected hidden ({HIDDEN_CURSOR_SHAPE:04X}h)")


# ---- Checks of one snapshot --------------------------------------------------
# Each names, by its label, the earlier snapshot of the screen that lay below.

MENUS = {
    "main": ("Fixture library", [
        "F1  - Sub menu",
        "F2  - Printing",
        "F3  - Three items",
        "F4  - Missing menu",
        "F5  - Missing page"]),
    "sub": ("", ["F1  - Deeper", "F2  - Main again", "F3  - Notes", "F4  - Index", "F5  - Dotted"]),
    "console": ("A blank before the colon", ["F1  - Console"]),
    "other": ("Other library", ["F1  - Other notes"]),
    "device": ("A driver's device", ["F1  - Expanded memory"]),
    "deep": ("A title of fifty-nine characters, four more than fit in it!", [
        "F1  - Two pages",
        "F2  - A page file over 64 KB",
        "F3  - Sub menu"]),
}

TWO_PAGES_TITLE = "[ Two pages ]"
TWO_PAGES = [
    ["Line 1 of two pages.", "", "        Line 3, after a blank line and a tab."]
    + [f"Line {i} of two pages." for i in range(4, 11)],
    [f"Line {i} of two pages." for i in range(11, 14)],
]


@dataclass
class Menu:
    menu: str
    frame_label: str = " MAIN MENU "
    below: str = "before"

    def check(self, shots: dict[str, Screen], actual: Screen):
        title, labels = MENUS[self.menu]
        expect_cells(actual, menu_screen(shots[self.below], title, labels, self.frame_label))
        expect_hidden_cursor(actual)


@dataclass
class Page:
    title: str
    lines: list[str]
    previous: bool
    following: bool
    below: str = "before"

    def check(self, shots: dict[str, Screen], actual: Screen):
        expect_cells(actual, page_screen(shots[self.below], self.title, self.lines,
                                         self.previous, self.following))
        expect_hidden_cursor(actual)


@dataclass
class ErrorBox:
    path: str
    below: str = "before"

    def check(self, shots: dict[str, Screen], actual: Screen):
        expect_cells(actual, error_box(shots[self.below], self.path))


@dataclass
class Same:
    """Every cell, and with cursor the cursor's position and shape, as in an earlier snapshot."""
    label: str
    cursor: bool = True

    def check(self, shots: dict[str, Screen], actual: Screen):
        earlier = shots[self.label]
        expect_cells(actual, earlier)
        if self.cursor and (actual.cursor, actual.cursor_shape) != (earlier.cursor, earlier.cursor_shape):
            raise CheckFailed(f"cursor at {actual.cursor} shape {actual.cursor_shape:04X}h, expected "
                              f"{earlier.cursor} shape {earlier.cursor_shape:04X}h")


@dataclass
class Rows:
    """Rows of text from the top, each padded with blanks; the cursor where given."""
    texts: list[str]
    cursor: tuple[int, int] | None = None

    def check(self, shots: dict[str, Screen], actual: Screen):
        for row, text in enumerate(self.texts):
            if actual.text(row) != text.ljust(COLUMNS):
                raise CheckFailed(f"row {row} is |{actual.text(row)}|, expected |{text}|")
        if self.cursor is not None and actual.cursor != self.cursor:
            raise CheckFailed(f"cursor at {actual.cursor}, expected {self.cursor}")


@dataclass
class Shows:
    """A row of the screen reads this text, with blanks behind it."""
    text: str

    def check(self, shots: dict[str, Screen], actual: Screen):
        if not any(actual.text(row) == self.text.ljust(COLUMNS) for row in range(ROWS)):
            raise CheckFailed(f"no row reads |{self.text}|")


@dataclass
class Scrolled:
    """An earlier screen moved up by some rows, then rows of text below it, and the cursor."""
    label: str
    by: int
    texts: list[str]
    cursor: tuple[int, int]

    def check(self, shots: dict[str, Screen], actual: Screen):
        earlier = shots[self.label]
        expected = earlier.cells[self.by * COLUMNS:] + [(0x20, 0x07)] * (self.by * COLUMNS)
        first = ROWS - len(self.texts)
        for i, text in enumerate(self.texts):
            row = first + i
            expected[row * COLUMNS:(row + 1) * COLUMNS] = [(b, 0x07) for b in text.ljust(COLUMNS).encode("cp437")]
        found = differences(actual, expected)
        if found:
            raise CheckFailed("cells differ:\n" + found)
        if actual.cursor != self.cursor:
            raise CheckFailed(f"cursor at {actual.cursor}, expected {self.cursor}")


@dataclass
class GraphicsKept:
    """Still in graphics mode 4, with SCREENS.COM's pattern in the first 4000 bytes at B800h."""

    def check(self, shots: dict[str, Screen], actual: Screen):
        if actual.video_mode != 4:
            raise CheckFailed(f"video mode {actual.video_mode}, expected 4")
        pattern = b"".join(((2 * k) ^ 0x5AA5).to_bytes(2, "little") for k in range(len(actual.raw) // 2))
        if actual.raw != pattern:
            first = next(i for i in range(len(pattern)) if pattern[i] != actual.raw[i])
            raise CheckFailed(f"the graphics pattern differs from byte {first} on")


# ---- The library's page file over 64 KB, made at run time (no other tier opens it)

def big_page_file() -> tuple[bytes, list[list[str]]]:
    """Four pages, each behind the page break that ends the one before: the second's
    text behind 40,000 bytes of further page breaks, the third read from an offset
    beyond 32,767, the fourth from one beyond 65,535. Returns the file and the lines
    of each page."""
    data = bytearray()
    pages = []

    def line(text: str):
        data.extend(text.encode("ascii") + b"\r\n")

    def page(number: int):
        lines = [f"Page {number} of the big file begins at byte {len(data)}."]
        line(lines[0])
        lines.append(f"Page {number}, its second line.")
        line(lines[1])
        pages.append(lines)

    page(1)
    line(".pg")
    while len(data) < 40_000:
        line(".pg")
    page(2)
    line(".pg")
    while len(data) < 70_000:
        line(".pg")
    page(3)
    line(".pg")
    page(4)
    return bytes(data), pages


BIG_FILE, BIG_PAGES = big_page_file()
BIG_TITLE = "[ A page file over 64 KB ]"


def screenful_of_text() -> bytes:
    """Thirty rows in many colours, some blinking, through the console's ANSI codes."""
    lines = []
    for i in range(30):
        codes = f"0;{30 + i % 8};{40 + (i * 3 + 1) % 8}" + (";1" if i % 2 else "") + (";5" if i % 5 == 0 else "")
        text = (f"Row {i:02}: " + "The quick brown fox jumps over the lazy dog. " * 2)[:79]
        lines.append(f"\x1b[{codes}m{text}")
    return ("\r\n".join(lines) + "\x1b[0m\r\n").encode("ascii")


# ---- The table -----------------------------------------------------------------

def key(*names: str):
    return ("key", names)


def events(*events: str):
    return ("events", events)


def typed(text: str):
    return ("type", text)


def snap(label: str, *checks):
    return ("snap", label, checks)


def on_host(action):
    return ("host", action)


def remove_from_library(name: str):
    return on_host(lambda drive: (drive / "HELP" / name).unlink())


def same_free_memory(first: str, second: str):
    """MEM's two reports, written by the autoexec or typed, give one free memory."""
    def compare(drive: Path):
        before, after = (harness.free_memory_kb((drive / name).read_text()) for name in (first, second))
        if before != after:
            raise HarnessError(f"free memory {before} KB in {first}, {after} KB in {second}")
    return on_host(compare)


HOT_KEY = "ctrl+slash"
AT_PROMPT = ["cls", "type SCREEN.TXT", "echo ready > READY.TXT"]


@dataclass
class Scenario:
    name: str
    steps: list
    setup: list[str] = field(default_factory=lambda: list(AT_PROMPT))  # autoexec lines; READY.TXT when ready
    resident: bool = True    # TOPICPOP installed over the library first
    machine: str | None = None  # DOSBox's video card, when not its colour VGA
    umb: bool = True         # DOS has upper memory, as DOSBox's default gives it
    library: dict[str, bytes] = field(default_factory=dict)  # files written over the fixture library's


SCENARIOS = [
    Scenario("harness_at_prompt", resident=False, steps=[
        snap("before"),
        typed("echo hello\n"),
        snap("after", Scrolled("before", 3, ["C:\\>echo hello", "hello", "", "C:\\>"], (24, 4))),
    ]),
    Scenario("main_menu_and_escape", steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    # Where DOS has no upper memory, the copy in conventional memory alike.
    Scenario("main_menu_and_escape_without_upper_memory", umb=False, steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("monochrome_main_menu_and_escape", machine="hercules", steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("page_down_and_up", steps=[
        snap("before"),
        key(HOT_KEY, "3"),
        snap("deep", Menu("deep", frame_label="")),
        key("1"),
        snap("page 1", Page(TWO_PAGES_TITLE, TWO_PAGES[0], previous=False, following=True)),
        key("Next"),
        snap("page 2", Page(TWO_PAGES_TITLE, TWO_PAGES[1], previous=True, following=False)),
        key("Next"),
        snap("page 2 again", Same("page 2")),
        key("Prior"),
        snap("page 1 again", Same("page 1", cursor=False)),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("sub_menu_and_back", steps=[
        snap("before"),
        key(HOT_KEY, "F1"),
        snap("sub-menu", Menu("sub", frame_label="")),
        key("ctrl+Home"),
        snap("made home", Menu("sub", frame_label=" HOME MENU ")),
        key("Left"),
        snap("main by Left", Menu("main")),
        key("Home"),
        snap("home", Menu("sub", frame_label=" HOME MENU ")),
        key("Right"),
        snap("main by Right", Menu("main")),
        key("F1", "F3"),
        snap("notes", Page("[ Notes ]", ["A page file without a dot"], previous=False, following=False)),
        key("F3"),
        snap("home from page", Menu("sub", frame_label=" HOME MENU ")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("second_pop_up_from_memory", steps=[
        snap("before"),
        key(HOT_KEY, "F3", "F1", "Next"),
        snap("page 2", Page(TWO_PAGES_TITLE, TWO_PAGES[1], previous=True, following=False)),
        key("Escape"),
        remove_from_library("twopages.txt"),
        key(HOT_KEY),
        snap("again", Same("page 2", cursor=False)),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    # Started again with another folder: the copy resident reads it, from its
    # main menu, though its last pop-up left a page of the first folder, and
    # DOS's free memory stays as it was.
    Scenario("second_start_reads_the_new_folder", library={
        "OTHER/mainhelp.mnu": b".title:Other library\r\nnotes:Other notes\r\n"}, steps=[
        key(HOT_KEY, "F3", "F1"),
        key("Escape"),
        typed(f"TOPICPOP {HELP_PATH}\\OTHER\n"),
        typed("mem > MEM3.TXT\n"),
        same_free_memory("MEM2.TXT", "MEM3.TXT"),
        snap("started again", Shows(f"TopicPop was resident already and now reads {HELP_PATH}\\OTHER\\")),
        key(HOT_KEY),
        snap("menu", Menu("other", below="started again")),
        key("Escape"),
        snap("after", Same("started again")),
    ]),
    # A later resident program holds INT 1Ch: /U changes nothing, and the copy
    # pops up as before, its ticks passed on through that program.
    Scenario("removal_refused_leaves_the_copy_working", setup=["LATER", "TOPICPOP /U", *AT_PROMPT], steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("missing_page_file", steps=[
        snap("before"),
        key(HOT_KEY, "F5"),
        snap("error", ErrorBox(HELP_PATH + "\\gone.txt")),
        key("Escape"),
        snap("main menu afresh", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    # DOS drops the blank and opens its console for "con ", whose read would
    # echo onto the screen below and hold the pop-up until Enter.
    Scenario("device_name_with_a_blank", library={"mainhelp.mnu": b".title:A blank before the colon\r\n"
                                                                   b"con :Console\r\n"}, steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("console", frame_label=" MAIN MENU ")),
        key("F1"),
        snap("error", ErrorBox(HELP_PATH + "\\con ")),
        key("Escape"),
        snap("main menu afresh", Menu("console")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    # Ctrl let go before the keypad slash, whose E0h the BIOS has taken when
    # TOPICPOP swallows the slash: the BIOS must not read the Ctrl's release as
    # a grey key's, the right Ctrl's, and leave the left one held, so that F1
    # came as Ctrl+F1 and the prompt's letters as control characters.
    Scenario("keypad_slash_with_ctrl_let_go_first", steps=[
        snap("before"),
        events("down Control_L", "down KP_Divide", "up Control_L", "up KP_Divide"),
        snap("menu", Menu("main")),
        key("F1"),
        snap("sub-menu", Menu("sub", frame_label="")),
        key("Escape"),
        snap("after", Same("before")),
        typed("echo abc\n"),
        snap("prompt", Scrolled("before", 3, ["C:\\>echo abc", "abc", "", "C:\\>"], (24, 4))),
        # A Ctrl left held let go, and the line it spoilt dropped, for the harness's own typing.
        events("down Control_L", "up Control_L"),
        key("Escape"),
    ]),
    # DOSBox's EMS (ems=true, its default) installs the device EMMXXXX0, which
    # DOS opens by name in every folder: the topic gets the error box, not a
    # page of what the device reads.
    Scenario("driver_device_as_a_topic", library={"mainhelp.mnu": b".title:A driver's device\r\n"
                                                                   b"emmxxxx0:Expanded memory\r\n"}, steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("device")),
        key("F1"),
        snap("error", ErrorBox(HELP_PATH + "\\emmxxxx0")),
        key("Escape"),
        snap("main menu afresh", Menu("device")),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("page_file_over_64_kb", steps=[
        snap("before"),
        key(HOT_KEY, "F3", "F2"),
        snap("page 1", Page(BIG_TITLE, BIG_PAGES[0], previous=False, following=True)),
        key("Next"),
        snap("page 2", Page(BIG_TITLE, BIG_PAGES[1], previous=True, following=True)),
        key("Next"),
        snap("page 3", Page(BIG_TITLE, BIG_PAGES[2], previous=True, following=True)),
        key("Next"),
        snap("page 4", Page(BIG_TITLE, BIG_PAGES[3], previous=True, following=False)),
        key("Prior"),
        snap("page 3 again", Same("page 3", cursor=False)),
        key("Escape"),
        snap("after", Same("before")),
    ]),
    Scenario("graphics_mode", setup=["SCREENS G"], steps=[
        key(HOT_KEY),
        snap("graphics", GraphicsKept()),
        typed("q"),
        snap("text", Rows(["SCREENS: screen kept", "C:\\>"], cursor=(1, 4))),
        key(HOT_KEY),
        snap("menu", Menu("main", below="text")),
        key("Escape"),
        snap("after", Same("text")),
    ]),
    # SCREENS.COM's screen, in three places: the hot key is refused on page 1,
    # and mode 7 on a colour VGA and 50 rows show the window; after Esc, and
    # after the program's own check of every cell and its cursor, all as before.
    Scenario("display_page_1", setup=["SCREENS P"], steps=[
        snap("before"),
        key(HOT_KEY),
        snap("refused", Same("before")),
        key("Escape"),  # the program's, which passes it over
        snap("still refused", Same("before")),
        typed("q"),
        snap("text", Rows(["SCREENS: screen kept", "C:\\>"], cursor=(1, 4))),
        key(HOT_KEY),
        snap("menu", Menu("main", below="text")),
        key("Escape"),
        snap("after", Same("text")),
    ]),
    *[Scenario(name, setup=[f"SCREENS {letter}"], steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("Escape"),
        snap("after", Same("before")),
        typed("q"),
        snap("verdict", Rows(["SCREENS: screen kept", "C:\\>"], cursor=(1, 4))),
    ]) for name, letter in [("mode_7_on_a_colour_vga", "M"), ("fifty_rows", "L")]],
    Scenario("registers_kept", setup=["cls", "REGCHECK"], steps=[
        snap("before"),
        key(HOT_KEY),
        snap("menu", Menu("main")),
        key("F2", "Escape", HOT_KEY, "Next", "Escape", HOT_KEY, "Left", "Escape"),
        snap("between", Same("before")),
        typed("q"),
        snap("verdict", Rows(["REGCHECK: checking registers and flags until q",
                              "REGCHECK: registers and flags kept"])),
    ]),
]


# ---- Running one row --------------------------------------------------------------

def prepare_drive(drive: Path, scenario: Scenario, com: Path, programs: Path):
    drive.mkdir()
    shutil.copy(com, drive / "TOPICPOP.COM")
    for program in ("SNAP", "REGCHECK", "SCREENS", "LATER"):
        shutil.copy(programs / f"{program}.COM", drive)
    shutil.copytree(LIBRARY, drive / "HELP")
    (drive / "HELP" / "big.txt").write_bytes(BIG_FILE)
    for name, data in scenario.library.items():
        (drive / "HELP" / name).parent.mkdir(parents=True, exist_ok=True)
        (drive / "HELP" / name).write_bytes(data)
    (drive / "SCREEN.TXT").write_bytes(screenful_of_text())


def autoexec(scenario: Scenario) -> list[str]:
    lines = ["@echo off", "SNAP"]
    if scenario.resident:
        lines += ["mem > MEM1.TXT", f"TOPICPOP {HELP_PATH}", "mem > MEM2.TXT"]
    return lines + scenario.setup


def stayed_resident(drive: Path, umb: bool) -> bool:
    """Its block taken from upper memory where DOS has some, conventional memory as it was;
    else from conventional memory."""
    mem = [(drive / name).read_text() for name in ("MEM1.TXT", "MEM2.TXT")]
    conventional = [harness.free_memory_kb(text) for text in mem]
    upper = [harness.free_memory_kb(text, "upper") for text in mem]
    if umb:
        return conventional[1] == conventional[0] and upper[1] < upper[0]
    return conventional[1] < conventional[0] and upper == [0, 0]


def run(scenario: Scenario, com: Path, programs: Path, keep: Path | None) -> int:
    with tempfile.TemporaryDirectory(prefix=f"topicpop-{scenario.name}-") as top:
        drive = Path(top) / "c"
        prepare_drive(drive, scenario, com, programs)
        checks = []
        try:
            with harness.KeyedSession(drive, autoexec(scenario), scenario.machine, umb=scenario.umb) as session:
                try:
                    session.wait_file("READY.TXT")
                    if scenario.resident and not stayed_resident(drive, scenario.umb):
                        raise HarnessError("TOPICPOP did not stay resident "
                                           + ("in upper memory alone" if scenario.umb else "in conventional memory"))
                    for step in scenario.steps:
                        if step[0] == "key":
                            session.key(*step[1])
                        elif step[0] == "events":
                            session.events(*step[1])
                        elif step[0] == "type":
                            session.type(step[1])
                        elif step[0] == "host":
                            step[1](drive)
                        else:
                            session.snap(step[1])
                            checks += [(step[1], check) for check in step[2]]
                    shots = session.finish()
                except HarnessError as error:
                    session.picture(Path(top) / "display.png")
                    raise session.explain(error) from None
        except HarnessError as error:
            print(f"harness: {error}")
            keep_artifacts(Path(top), keep, scenario.name)
            return 1
        failures = []
        for label, check in checks:
            try:
                check.check(shots, shots[label])
            except CheckFailed as failure:
                failures.append((label, failure))
        for label, failure in failures:
            print(f"snapshot {label!r}: {failure}\n{shots[label].render()}\n")
        if failures:
            keep_artifacts(Path(top), keep, scenario.name)
            return 1
        print(f"{scenario.name}: {len(checks)} screens as expected")
        return 0


def keep_artifacts(top: Path, keep: Path | None, name: str):
    """The log, the snapshots and a picture of the display, for a person to look at."""
    if keep is None:
        return
    target = keep / name
    shutil.rmtree(target, ignore_errors=True)
    target.mkdir(parents=True)
    for path in [top / "dosbox.log", top / "display.png", top / "c" / "SNAPS.BIN"]:
        if path.exists():
            shutil.copy(path, target)
    print(f"kept for inspection in {target}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", nargs="?")
    parser.add_argument("--list", action="store_true", help="print the scenarios' names")
    parser.add_argument("--com", type=Path, help="TOPICPOP.COM")
    parser.add_argument("--programs", type=Path, help="the folder of SNAP.COM, REGCHECK.COM and SCREENS.COM")
    parser.add_argument("--keep", type=Path, default=Path("dosbox-failures"),
                        help="where a failed scenario leaves its log, snapshots and picture")
    args = parser.parse_args()
    if args.list:
        print("\n".join(s.name for s in SCENARIOS))
        return 0
    chosen = [s for s in SCENARIOS if s.name == args.scenario]
    if not chosen or args.com is None or args.programs is None:
        parser.error("give a scenario's name, --com and --programs")
    return run(chosen[0], args.com, args.programs, args.keep)


if __name__ == "__main__":
    sys.exit(main())
