#!/usr/bin/env python3
"""Runs the real TOPICPOP.COM on the FreeDOS kernel under QEMU with SeaBIOS: boots a copy of the floppy, sends keys over QMP, reads the text screen from guest memory and PROBE.COM's reports from port E9h."""

import argparse
import ctypes
import hashlib
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, str(HERE.parent / "dosbox"))
from dosbox_harness import COLUMNS, ROWS, Screen  # noqa: E402
from scenarios import MENUS, TWO_PAGES, TWO_PAGES_TITLE, differences, error_box, menu_screen, page_screen  # noqa: E402

LIBRARY = HERE.parent / "fixtures" / "library"
HELP_PATH = "C:\\HELP"
HOT_KEY = ("ctrl", "slash")

# The files of ../shared/dos-pcs, as its README lists them.
DOS_PCS = {
    "freedos722.img": "6c7b3c62823d538e20797fecae6dc55d2572455791a573a7de2cdba0b583f6be",
    "JEMM386.EXE": "37c2bcd732af2ef48e28203570bee15371710ef017b1a6712fb6e0fd0b00a6fe",
}

# Every wait is for an event; this is how long before giving up on one.
PATIENCE_SECONDS = 30.0
# After a key event that leaves no trace in the BIOS's data, for the keyboard
# controller to hand it to the machine alone.
KEY_EVENT_GAP_SECONDS = 0.05
# In the BIOS data area (segment 40h): the shift flags, the key buffer's head
# and tail and where the buffer starts, and the break flag that Ctrl+Break sets.
SHIFT_FLAGS = 0x17
SHIFT_BITS = {"ctrl": 0x04, "shift": 0x02}
SCROLL_LOCK_ON = 0x10
KEY_BUFFER_HEAD = 0x1A
KEY_BUFFER_TAIL = 0x1C
KEY_BUFFER_START = 0x80
BIOS_BREAK_FLAG = 0x71
# The pop-up's promise: this much of the stack area beyond its deepest use.
STACK_HEADROOM = 512

HEADS, SECTORS = 16, 63
DISK_CYLINDERS = 20
PARTITION_START = SECTORS


class CheckFailed(Exception):
    pass


@dataclass
class SetUp:
    """One PC: the memory manager, and how TOPICPOP is started."""
    jemm: bool
    load_high: bool

    def config_sys(self) -> list[str]:
        lines = ["SWITCHES=/N /F", "DOS=HIGH,UMB" if self.jemm else "DOS=HIGH",
                 "DEVICE=A:\\FDOS\\HIMEM.EXE"]
        if self.jemm:
            lines.append("DEVICE=C:\\JEMM386.EXE")
        return lines + ["FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"]

    def start(self, arguments: str) -> str:
        return f"{'LH ' if self.load_high else ''}C:\\TOPICPOP {arguments}"


SETUPS = {
    "himem_low": SetUp(jemm=False, load_high=False),
    "himem_lh": SetUp(jemm=False, load_high=True),    # no upper memory: LH loads low
    "jemm_low": SetUp(jemm=True, load_high=False),
    "jemm_lh": SetUp(jemm=True, load_high=True),
}


# ---- The PC ----------------------------------------------------------------------

def check_dos_pcs(folder: Path):
    for name, digest in DOS_PCS.items():
        path = folder / name
        if not path.is_file():
            raise CheckFailed(f"{path} is missing (set TOPICPOP_DOS_PCS to the folder that holds it)")
        found = hashlib.sha256(path.read_bytes()).hexdigest()
        if found != digest:
            raise CheckFailed(f"{path} has sha256 {found}, not {digest}")


def dos_text(lines: list[str]) -> bytes:
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def mcopy(image: str, source: Path, target: str, recursive: bool = False):
    subprocess.run(["mcopy", "-o", "-i", image, *(["-s"] if recursive else []), str(source), target],
                   check=True, capture_output=True)


def make_hard_disk(path: Path, files: Path):
    """An MBR with one FAT16 partition from sector 63 to a cylinder's end, files copied in."""
    total = DISK_CYLINDERS * HEADS * SECTORS
    sectors = total - PARTITION_START
    last = DISK_CYLINDERS - 1

    def chs(cylinder: int, head: int, sector: int) -> bytes:
        return bytes([head, sector | (cylinder >> 8) << 6, cylinder & 0xFF])

    entry = (b"\x80" + chs(0, 1, 1) + b"\x04" + chs(last, HEADS - 1, SECTORS)
             + struct.pack("<II", PARTITION_START, sectors))
    mbr = bytearray(512)
    mbr[446:446 + 16] = entry
    mbr[510:512] = b"\x55\xaa"
    with open(path, "wb") as disk:
        disk.write(mbr)
        disk.truncate(total * 512)
    image = f"{path}@@{PARTITION_START * 512}"
    subprocess.run(["mformat", "-i", image, "-T", str(sectors), "-h", str(HEADS), "-s", str(SECTORS),
                    "-H", str(PARTITION_START), "::"], check=True, capture_output=True)
    for item in sorted(files.iterdir()):
        mcopy(image, item, "::/", recursive=item.is_dir())


def end_with_parent():
    """In the child: ended when the harness ends, killed by ctest's timeout too."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Qmp:
    def __init__(self, path: Path):
        self.socket = socket.socket(socket.AF_UNIX)
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            try:
                self.socket.connect(str(path))
                break
            except (FileNotFoundError, ConnectionRefusedError):
                if time.monotonic() > deadline:
                    raise CheckFailed("QEMU's QMP socket never answered")
                time.sleep(0.02)
        self.socket.settimeout(PATIENCE_SECONDS)
        self.reader = self.socket.makefile("r")
        self.reader.readline()  # the greeting
        self.execute("qmp_capabilities")

    def execute(self, command: str, **arguments):
        self.socket.sendall(json.dumps({"execute": command, "arguments": arguments}).encode() + b"\n")
        while True:
            answer = json.loads(self.reader.readline())
            if "return" in answer:
                return answer["return"]
            if "error" in answer:
                raise CheckFailed(f"QMP {command}: {answer['error']}")

    def close(self):
        self.socket.close()


# QEMU's names of the keys that the checks send, by the character they type.
TYPED = {" ": "spc", "\n": "ret", "\\": "backslash", ":": ("shift", "semicolon"), ".": "dot"}


class Pc:
    """One boot of the FreeDOS floppy under QEMU, in a folder of its own."""

    def __init__(self, folder: Path, setup: SetUp, dos_pcs: Path, c_files: Path, autoexec: list[str]):
        self.folder = folder
        floppy = folder / "A.img"
        shutil.copyfile(dos_pcs / "freedos722.img", floppy)
        floppy.chmod(0o644)
        for name, lines in (("CONFIG.SYS", setup.config_sys()), ("AUTOEXEC.BAT", autoexec)):
            (folder / name).write_bytes(dos_text(lines))
            mcopy(str(floppy), folder / name, f"::/{name}")
        make_hard_disk(folder / "C.img", c_files)
        self.debug_path = folder / "debug.txt"
        self.debug_path.touch()
        self.read_upto = 0
        self.lines: list[str] = []
        qmp_path = folder / "qmp.sock"
        self.log = open(folder / "qemu.log", "w")
        self.qemu = subprocess.Popen(
            ["qemu-system-i386", "-accel", "tcg", "-m", "16", "-display", "none", "-nodefaults",
             "-vga", "std", "-drive", f"file={floppy},format=raw,if=floppy",
             "-drive", f"file={folder / 'C.img'},format=raw,if=ide,index=0",
             "-drive", "if=ide,index=1,media=cdrom", "-boot", "a", "-no-reboot",
             "-global", "i8042.kbd-throttle=on",
             "-chardev", f"file,id=probe,path={self.debug_path}",
             "-device", "isa-debugcon,iobase=0xe9,chardev=probe",
             "-qmp", f"unix:{qmp_path},server=on,wait=off"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
        try:
            self.qmp = Qmp(qmp_path)
        except BaseException:
            self.qemu.kill()
            self.qemu.wait()
            raise

    def close(self):
        try:
            self.qmp.execute("quit")
        except (CheckFailed, OSError, ValueError):
            pass
        self.qmp.close()
        try:
            self.qemu.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.qemu.kill()
            self.qemu.wait()
        self.log.close()

    # PROBE.COM's lines, in order; each is taken once.
    def report(self, prefix: str) -> str:
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            text = self.debug_path.read_bytes().decode("ascii", "replace")
            complete = text[:text.rfind("\n") + 1]
            self.lines += complete[self.read_upto:].splitlines()
            self.read_upto = len(complete)
            for i, line in enumerate(self.lines):
                if line.startswith(prefix):
                    del self.lines[:i + 1]
                    return line[len(prefix):]
            if self.qemu.poll() is not None:
                raise CheckFailed(f"QEMU ended while waiting for PROBE's {prefix!r}")
            if time.monotonic() > deadline:
                raise CheckFailed(f"gave up waiting for PROBE's {prefix!r}; the screen:\n"
                                  + self.screen().render())
            time.sleep(0.02)

    def blocks(self) -> list["Block"]:
        found = []
        while True:
            line = self.report("mcb ")
            if line == "end":
                return found
            kind, segment, owner, paragraphs, *name = line.split(" ", 4)
            found.append(Block(kind, int(segment, 16), int(owner, 16), int(paragraphs, 16),
                               name[0] if name else ""))

    def vectors(self) -> dict[int, tuple[int, int]]:
        found = {}
        for item in self.report("vectors ").split():
            number, address = item.split("=")
            segment, offset = address.split(":")
            found[int(number, 16)] = (int(segment, 16), int(offset, 16))
        return found

    def memory(self, address: int, size: int) -> bytes:
        path = self.folder / "memory.bin"
        self.qmp.execute("pmemsave", val=address, size=size, filename=str(path))
        return path.read_bytes()

    def screen(self) -> Screen:
        raw = self.memory(0xB8000, ROWS * COLUMNS * 2)
        bios = self.memory(0x400, 0x100)
        page = bios[0x62]
        position = struct.unpack_from("<H", bios, 0x50 + 2 * page)[0]
        shape = struct.unpack_from("<H", bios, 0x60)[0]
        ticks = struct.unpack_from("<I", bios, 0x6C)[0]
        cells = [(raw[k], raw[k + 1]) for k in range(0, len(raw), 2)]
        return Screen(cells, (position >> 8, position & 0xFF), shape, bios[0x49], ticks, raw)

    def settled_screen(self) -> Screen:
        """The screen once three looks in a row find it the same."""
        last, same = None, 0
        deadline = time.monotonic() + PATIENCE_SECONDS
        while same < 3:
            if time.monotonic() > deadline:
                raise CheckFailed("the screen never settled")
            time.sleep(0.05)
            now = self.screen()
            same = same + 1 if last is not None and now.raw == last.raw and now.cursor == last.cursor else 0
            last = now
        return last

    def wait_for_screen(self, expected: list[tuple[int, int]], what: str,
                        cursor: tuple[int, int] | None = None) -> Screen:
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            now = self.screen()
            if now.cells == expected and (cursor is None or now.cursor == cursor):
                return now
            if time.monotonic() > deadline:
                found = differences(now, expected) or f"cursor {now.cursor}, expected {cursor}"
                raise CheckFailed(f"{what}: the screen differs:\n{found}")
            time.sleep(0.05)

    def key(self, *names: str, stored: bool = True):
        """One key, its shift keys held first: one event at a time, each press
        awaited in the BIOS's data (the shift flags; the key buffer, unless not
        stored, as the hot key is not), each release for a moment. Else, when the
        host is busy, QEMU can put the next byte in port 60h between the reads
        of TOPICPOP's keyboard hook and the BIOS's, a timing that no PC has, and
        the BIOS never sees the byte before it."""
        *shifts, main = names

        def send(name: str, down: bool):
            self.qmp.execute("input-send-event", events=[
                {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": name}}}])

        for name in shifts:
            send(name, True)
            self.wait_for_bios(lambda bios: bios[SHIFT_FLAGS] & SHIFT_BITS[name], f"{name} held")
        tail = self.memory(0x400, 0x100)[KEY_BUFFER_TAIL]
        send(main, True)
        if stored:
            self.wait_for_bios(lambda bios: bios[KEY_BUFFER_TAIL] != tail, f"{main} in the key buffer")
        else:
            time.sleep(KEY_EVENT_GAP_SECONDS)
        send(main, False)
        time.sleep(KEY_EVENT_GAP_SECONDS)
        for name in reversed(shifts):
            send(name, False)
            self.wait_for_bios(lambda bios: not bios[SHIFT_FLAGS] & SHIFT_BITS[name], f"{name} let go")

    def wait_for_bios(self, condition, what: str):
        deadline = time.monotonic() + PATIENCE_SECONDS
        while not condition(self.memory(0x400, 0x100)):
            if time.monotonic() > deadline:
                raise CheckFailed(f"the BIOS never had the key event: {what}")
            time.sleep(0.005)

    def ctrl_break(self, start: int):
        """Ctrl+Break, awaited as the BIOS's empty word at the key buffer's start, read.
        Its bytes E0h 46h come from one key event, so that the timing `key` tells of can
        hand 46h to the BIOS in place of the E0h, and the BIOS takes Scroll Lock: then
        Scroll Lock again to undo it, and Ctrl+Break once more."""
        for _ in range(3):
            scroll_lock = self.memory(0x400, 0x100)[SHIFT_FLAGS] & SCROLL_LOCK_ON
            self.key("ctrl", "pause", stored=False)
            deadline = time.monotonic() + PATIENCE_SECONDS
            while True:
                bios = self.memory(0x400, 0x100)
                if struct.unpack_from("<HH", bios, KEY_BUFFER_HEAD) == (start + 2, start + 2):
                    return
                if bios[SHIFT_FLAGS] & SCROLL_LOCK_ON != scroll_lock:
                    break
                if time.monotonic() > deadline:
                    raise CheckFailed("the BIOS never had the key event: Ctrl+Break's empty word "
                                      "in the key buffer, read")
                time.sleep(0.005)
            self.key("scroll_lock", stored=False)
            self.wait_for_bios(lambda bios: bios[SHIFT_FLAGS] & SCROLL_LOCK_ON == scroll_lock, "Scroll Lock undone")
        raise CheckFailed("the BIOS took Ctrl+Break for Scroll Lock three times")

    def hot_key(self):
        self.key(*HOT_KEY, stored=False)

    def type(self, text: str):
        for character in text:
            name = TYPED.get(character, character.lower())
            if isinstance(name, tuple):
                self.key(*name)
            else:
                self.key(*(["shift"] if character.isupper() else []), name)


@dataclass
class Block:
    kind: str
    segment: int
    owner: int
    paragraphs: int
    name: str


UPPER_MEMORY = 0xA000  # where the blocks of upper memory begin


def free_paragraphs(blocks: list[Block], area: str = "all") -> int:
    """What a program started here could have: the free blocks and PROBE's own, with their
    MCBs; of all memory, or of "conventional" or "upper" memory alone."""
    probe = {b.segment for b in blocks if b.name == "PROBE" and b.owner == b.segment}
    return sum(b.paragraphs + 1 for b in blocks if (b.owner == 0 or b.owner in probe)
               and area in ("all", "upper" if b.segment >= UPPER_MEMORY else "conventional"))


def resident_segment(blocks: list[Block]) -> int:
    """The segment prefix of the one resident TOPICPOP."""
    programs = [b for b in blocks if b.name == "TOPICPOP" and b.owner == b.segment]
    if len(programs) != 1:
        raise CheckFailed(f"{len(programs)} blocks hold a TOPICPOP program:\n" + listing(blocks))
    return programs[0].segment


def listing(blocks: list[Block]) -> str:
    return "\n".join(f"  {b.kind} {b.segment:04X} owner {b.owner:04X} {b.paragraphs:5} {b.name}"
                     for b in blocks)


# ---- What the checks know of TOPICPOP ---------------------------------------------

def symbols(elf: Path) -> dict[str, int]:
    found = {}
    for line in subprocess.run(["nm", str(elf)], check=True, capture_output=True, text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            found[parts[2]] = int(parts[0], 16)
    return found


RESIDENT_LAYOUT = HERE.parent.parent / "resident" / "resident_layout.h"


def resident_field(name: str) -> int:
    """A field's offset in the resident block, as the assembly's header says it."""
    for line in RESIDENT_LAYOUT.read_text().splitlines():
        parts = line.split()
        if parts[:2] == ["#define", name]:
            return int(parts[2], 0)
    raise CheckFailed(f"{RESIDENT_LAYOUT} defines no {name}")


def stack_arguments(image: dict[str, int]) -> str:
    """PROBE's arguments: the stack area's bottom, and where the resident block
    keeps the offset of the stack's start (its segment, then that offset)."""
    start_field = image["resident_block"] + resident_field("RB_RESIDENT_STACK") + 2
    return f"{image['__stack_bottom']:X} {start_field:X}"


def main_menu(below: Screen) -> list[tuple[int, int]]:
    title, labels = MENUS["main"]
    return menu_screen(below, title, labels, " MAIN MENU ").cells


def page(title: str, lines: list[str], previous: bool, following: bool):
    return lambda below: page_screen(below, title, lines, previous, following).cells


# The deep paths of the fixture library, each key with the window it shows:
# the three-item menu, both pages and back, the main menu, a missing page's
# error box and back, a page file, the main menu again, where the next
# pop-up then starts. Each key goes in once the window before it is whole:
# one typed while the pop-up reads its files may never reach it.
TOUR = [
    ("f3", lambda below: menu_screen(below, *MENUS["deep"], "").cells),
    ("1", page(TWO_PAGES_TITLE, TWO_PAGES[0], previous=False, following=True)),
    ("pgdn", page(TWO_PAGES_TITLE, TWO_PAGES[1], previous=True, following=False)),
    ("pgup", page(TWO_PAGES_TITLE, TWO_PAGES[0], previous=False, following=True)),
    ("left", main_menu),
    ("f5", lambda below: error_box(below, HELP_PATH + "\\gone.txt").cells),
    ("spc", main_menu),
    ("f2", page("[ Printing ]", ["Printing line 1", "", "Printing line 3"], previous=False, following=True)),
    ("left", main_menu),
]


def pop_up_and_back(pc: Pc, where: str, tour: bool):
    """The hot key over a settled screen, the main menu exact, a tour, Esc: the screen as it was."""
    before = pc.settled_screen()
    pc.hot_key()
    pc.wait_for_screen(main_menu(before), f"the main menu over {where}")
    if tour:
        for key, window in TOUR:
            pc.key(key)
            pc.wait_for_screen(window(before), f"{key} in the tour over {where}")
    pc.key("esc")
    after = pc.wait_for_screen(before.cells, f"Esc over {where}", cursor=before.cursor)
    if after.cursor_shape != before.cursor_shape:
        raise CheckFailed(f"Esc over {where}: cursor shape {after.cursor_shape:04X}h, "
                          f"was {before.cursor_shape:04X}h")


def wait_for_prompt(pc: Pc):
    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        screen = pc.settled_screen()
        row, column = screen.cursor
        if column and screen.text(row, 0, column - 1) == "C:\\>":
            return
        if time.monotonic() > deadline:
            raise CheckFailed("no prompt:\n" + screen.render())


# ---- The cases ----------------------------------------------------------------------

# A second library, for a second start that switches to it.
OTHER_PATH = "C:\\OTHER"
OTHER_LIBRARY = {"mainhelp.mnu": b".title:Another library\r\nprinting.txt:Printing elsewhere\r\n",
                 "printing.txt": b"Printing, from another folder.\r\n"}
OTHER_MENU = ("Another library", ["F1  - Printing elsewhere"])
# A library whose topic names HIMEM's device, which every set-up has.
DEVICE_LIBRARY = {"mainhelp.mnu": b".title:A device\r\nxmsxxxx0:The memory driver\r\n"}
DEVICE_MENU = ("A device", ["F1  - The memory driver"])


@dataclass
class Context:
    setup: SetUp
    com: Path
    probe: Path
    image: dict[str, int]
    dos_pcs: Path
    folder: Path
    figures: list[str] = field(default_factory=list)

    def boot(self, autoexec: list[str], batches: dict[str, list[str]] | None = None,
             libraries: dict[str, dict[str, bytes]] | None = None) -> Pc:
        """C: holds TOPICPOP, PROBE, Jemm386, the fixture library as C:\\HELP (or
        the files given for it), other libraries by folder name, and batch files."""
        files = self.folder / "c"
        files.mkdir()
        shutil.copyfile(self.com, files / "TOPICPOP.COM")
        shutil.copyfile(self.probe, files / "PROBE.COM")
        shutil.copyfile(self.dos_pcs / "JEMM386.EXE", files / "JEMM386.EXE")
        libraries = libraries or {}
        if "HELP" not in libraries:
            shutil.copytree(LIBRARY, files / "HELP")
        for folder, library in libraries.items():
            (files / folder).mkdir()
            for name, text in library.items():
                (files / folder / name).write_bytes(text)
        for name, lines in (batches or {}).items():
            (files / name).write_bytes(dos_text(lines))
        return Pc(self.folder, self.setup, self.dos_pcs, files, ["@ECHO OFF", "PROMPT $P$G", "C:", *autoexec])


def exit_status(tag: str) -> list[str]:
    """Batch lines that report the last program's exit status as "ready TAG-0" or "ready TAG-1"."""
    return [f"IF NOT ERRORLEVEL 1 PROBE R {tag}-0", f"IF ERRORLEVEL 1 PROBE R {tag}-1"]


def expect_status(pc: Pc, tag: str, status: int):
    found = pc.report(f"ready {tag}-")
    if found != str(status):
        raise CheckFailed(f"{tag}: exit status {found}, expected {status}")


def expect_free_as(before: list[Block], after: list[Block], what: str):
    if free_paragraphs(before) != free_paragraphs(after):
        raise CheckFailed(f"{what}: DOS has {free_paragraphs(after)} paragraphs free, "
                          f"not {free_paragraphs(before)} as before:\n" + listing(before)
                          + "\n then\n" + listing(after))


def expect_hooked(vectors: dict[int, tuple[int, int]], home: int, what: str):
    for number, (segment, _offset) in vectors.items():
        if segment != home:
            raise CheckFailed(f"{what}: INT {number:02X}h points at {segment:04X}h, not TOPICPOP's {home:04X}h")


def expect_home(c: Context, home: int, blocks: list[Block]):
    """In upper memory where Jemm386 gives DOS some, with LH or by itself; else low."""
    if c.setup.jemm and home < UPPER_MEMORY:
        raise CheckFailed(f"TOPICPOP is in conventional memory, at {home:04X}h:\n" + listing(blocks))
    if not c.setup.jemm and home >= UPPER_MEMORY:
        raise CheckFailed(f"TOPICPOP is in upper memory, at {home:04X}h:\n" + listing(blocks))


def hot_key_does_nothing(pc: Pc):
    """Over PROBE W: the hot key, then a, which PROBE reads, the screen as it was
    while PROBE still waits; then x ends it."""
    pc.report("waiting")
    before = pc.settled_screen()
    pc.hot_key()
    pc.type("a")
    while pc.report("key ") != "61":
        pass
    now = pc.screen()
    if now.cells != before.cells or now.cursor != before.cursor:
        raise CheckFailed("the hot key after /U changed the screen:\n" + now.render())
    pc.type("x")
    pc.report("key 78")


def resident(c: Context):
    """A first start and the vectors it takes; the pop-up and Esc over the prompt
    and over a program waiting in DOS, each with a tour; the stack's deepest use."""
    stack = stack_arguments(c.image)
    pc = c.boot(["PROBE V", c.setup.start(HELP_PATH), "PROBE M", "PROBE V",
                 f"PROBE P {stack}", "PROBE R prompt"],
                {"GO.BAT": ["@ECHO OFF", f"PROBE D {stack}", "PROBE W", f"PROBE D {stack}", "PROBE R done"]})
    try:
        vectors_before = pc.vectors()
        after, vectors_after = pc.blocks(), pc.vectors()
        pc.report("painted")
        pc.report("ready prompt")

        home = resident_segment(after)
        program = next(b for b in after if b.segment == home)
        if program.paragraphs != c.image["__kept_paragraphs"]:
            raise CheckFailed(f"TOPICPOP kept {program.paragraphs} paragraphs, "
                              f"not {c.image['__kept_paragraphs']}:\n" + listing(after))
        expect_home(c, home, after)
        expect_hooked(vectors_after, home, "after the first start")
        if any(segment == home for segment, _offset in vectors_before.values()):
            raise CheckFailed("a vector pointed at TOPICPOP before it started")

        wait_for_prompt(pc)
        pop_up_and_back(pc, "the prompt", tour=True)
        pc.type("GO\n")
        used_at_prompt = int(pc.report("stack ").split()[0], 16)
        pc.report("waiting")
        pop_up_and_back(pc, "a program waiting in DOS", tour=True)
        pc.type("x")
        key = pc.report("key ")
        if key != "78":
            raise CheckFailed(f"the program waiting in DOS read key {key}h after the pop-up, not 78h ('x')")
        used, area = (int(v, 16) for v in pc.report("stack ").split())
        pc.report("ready done")
        c.figures.append(f"resident stack used at most: {used_at_prompt} bytes over the prompt, "
                         f"{used} with a program waiting in DOS too, of {area}")
        if used == 0:
            raise CheckFailed("the pop-ups left the painted stack area untouched")
        if area - used < STACK_HEADROOM:
            raise CheckFailed(f"the pop-ups used {used} of the stack area's {area} bytes: "
                              f"less than {STACK_HEADROOM} left")
    finally:
        pc.close()


def memory_taken(c: Context):
    """A first start takes from DOS its kept block and that block's MCB, nothing else: of
    upper memory where there is some, conventional memory then as before, else of
    conventional memory."""
    pc = c.boot(["PROBE M", c.setup.start(HELP_PATH), "PROBE M", "PROBE R done"])
    try:
        before, after = pc.blocks(), pc.blocks()
        pc.report("ready done")
    finally:
        pc.close()
    kept = c.image["__kept_paragraphs"]
    home = resident_segment(after)
    expect_home(c, home, after)
    held = [b.paragraphs for b in after if b.owner == home]
    if held != [kept]:
        raise CheckFailed(f"TOPICPOP holds blocks of {held} paragraphs, not just its kept block "
                          f"of {kept}:\n" + listing(after))
    lost = {area: free_paragraphs(before, area) - free_paragraphs(after, area) for area in ("conventional", "upper")}
    expected = {"conventional": 0, "upper": kept + 1} if c.setup.jemm else {"conventional": kept + 1, "upper": 0}
    if lost != expected:
        raise CheckFailed(f"installation took {lost} paragraphs from DOS, not {expected}, its kept block "
                          f"and an MCB:\n" + listing(before) + "\n then\n" + listing(after))
    c.figures.append(f"taken from DOS: {lost['conventional']} paragraphs of conventional memory, "
                     f"{lost['upper']} of upper memory, at {home:04X}h")


def second_start_and_removal(c: Context):
    """A second start with another folder: nothing more taken, the pop-up reads the new
    folder. /U: memory and vectors as before the first start, the hot key does nothing.
    Started again under a program that took a vector later: /U refused, TOPICPOP works on."""
    start = c.setup.start
    pc = c.boot(["PROBE M", "PROBE V", start(HELP_PATH), "PROBE M", "PROBE V",
                 start(OTHER_PATH), *exit_status("second"), "PROBE M", "PROBE R prompt"],
                {"GO.BAT": ["@ECHO OFF", "C:\\TOPICPOP /U", *exit_status("removal"), "PROBE M", "PROBE V",
                            "PROBE W", start(HELP_PATH), "PROBE T", "C:\\TOPICPOP /u", *exit_status("refusal"),
                            "PROBE M", "PROBE V", "PROBE R done"]},
                {"OTHER": OTHER_LIBRARY})
    try:
        first, vectors_first = pc.blocks(), pc.vectors()
        installed, vectors_installed = pc.blocks(), pc.vectors()
        expect_status(pc, "second", 0)
        second = pc.blocks()
        pc.report("ready prompt")
        home = resident_segment(installed)
        if resident_segment(second) != home:
            raise CheckFailed("the second start left another TOPICPOP resident:\n" + listing(second))
        expect_free_as(installed, second, "after the second start")

        wait_for_prompt(pc)
        before = pc.settled_screen()
        pc.hot_key()
        pc.wait_for_screen(menu_screen(before, *OTHER_MENU, " MAIN MENU ").cells,
                           "the pop-up after a second start with another folder")
        pc.key("esc")
        pc.wait_for_screen(before.cells, "Esc after the second start", cursor=before.cursor)

        pc.type("GO\n")
        expect_status(pc, "removal", 0)
        removed, vectors_removed = pc.blocks(), pc.vectors()
        expect_free_as(first, removed, "after /U")
        if vectors_removed != vectors_first:
            raise CheckFailed(f"after /U the vectors are {vectors_removed}, not {vectors_first} as before")
        hot_key_does_nothing(pc)

        expect_status(pc, "refusal", 1)
        refused, vectors_refused = pc.blocks(), pc.vectors()
        home = resident_segment(refused)
        taken_later = [n for n, (segment, _offset) in vectors_refused.items() if segment != home]
        if taken_later != [PROBE_TAKES]:
            raise CheckFailed(f"after the refused /U, INT {taken_later} do not point at TOPICPOP")
        pc.report("ready done")
        wait_for_prompt(pc)
        screen = pc.screen()
        naming = [screen.text(row) for row in range(ROWS) if f"{PROBE_TAKES:02X}h" in screen.text(row)]
        others = [f"{n:02X}h" for n in vectors_refused if n != PROBE_TAKES]
        if not naming or any(name in naming[-1] for name in others):
            raise CheckFailed(f"the refused /U names not just INT {PROBE_TAKES:02X}h:\n" + screen.render())
        pop_up_and_back(pc, "the prompt after the refused /U", tour=False)
    finally:
        pc.close()


PROBE_TAKES = 0x28  # the vector PROBE T takes and stays resident with


def device_name(c: Context):
    """A topic that names HIMEM's device XMSXXXX0 gets the open-failure box."""
    pc = c.boot([c.setup.start(HELP_PATH), "PROBE R prompt"], libraries={"HELP": DEVICE_LIBRARY})
    try:
        pc.report("ready prompt")
        wait_for_prompt(pc)
        before = pc.settled_screen()
        pc.hot_key()
        pc.wait_for_screen(menu_screen(before, *DEVICE_MENU, " MAIN MENU ").cells, "the main menu")
        pc.key("f1")
        pc.wait_for_screen(error_box(before, HELP_PATH + "\\xmsxxxx0").cells, "F1 on the device's topic")
        pc.key("spc")
        pc.wait_for_screen(menu_screen(before, *DEVICE_MENU, " MAIN MENU ").cells, "a key after the error box")
    finally:
        pc.close()


def ctrl_break_in_the_window(c: Context):
    """Ctrl+Break in the window over a program that polls DOS for a key: after Esc
    the break reaches it neither through the BIOS's flag, nor through DOS, nor as the
    empty key word; the program goes on and reads the next key."""
    pc = c.boot([c.setup.start(HELP_PATH), "PROBE L", "PROBE R done"])
    try:
        pc.report("looping")
        before = pc.settled_screen()
        pc.hot_key()
        pc.wait_for_screen(main_menu(before), "the main menu over a program that polls")
        # The BIOS empties its key buffer for Ctrl+Break and puts the empty word at its
        # start; a key first, when the buffer's next word is that one already.
        bios = pc.memory(0x400, 0x100)
        start = struct.unpack_from("<H", bios, KEY_BUFFER_START)[0]
        if struct.unpack_from("<H", bios, KEY_BUFFER_TAIL)[0] == start + 2:
            pc.key("a")
        pc.ctrl_break(start)
        pc.wait_for_screen(main_menu(before), "the main menu after Ctrl+Break")
        pc.key("esc")
        pc.wait_for_screen(before.cells, "Esc after Ctrl+Break", cursor=before.cursor)
        bios = pc.memory(0x400, 0x100)
        if bios[BIOS_BREAK_FLAG] & 0x80:
            raise CheckFailed("after Esc the BIOS's break flag (40:71h bit 7) is set")
        head, tail = struct.unpack_from("<HH", bios, KEY_BUFFER_HEAD)
        if head != tail:
            raise CheckFailed(f"after Esc the key buffer holds {(tail - head) % 32 // 2} words")
        pc.type("x")
        line = pc.report("")
        if line != "key 78":
            raise CheckFailed(f"the polling program told {line!r} after Esc, not that it read the x")
        pc.report("ready done")
    finally:
        pc.close()


def small_upper_block(c: Context):
    """LH into an upper memory block too small for start-up: one line, status 1, nothing
    taken or hooked, and DOS's memory chain whole, where it once halted the PC. The largest
    block left lies halfway between one that holds the file and one that holds start-up."""
    file_paragraphs = (0x100 + c.com.stat().st_size + 2 + 15) // 16
    start_up_paragraphs = (c.image["__program_end"] + 15) // 16
    pc = c.boot([f"PROBE U {(file_paragraphs + start_up_paragraphs) // 2:X}", "PROBE M", "PROBE V",
                 c.setup.start(HELP_PATH),
                 "PROBE M", "PROBE V", "PROBE R done"])
    try:
        largest = int(pc.report("upper "), 16)
        before, vectors_before = pc.blocks(), pc.vectors()
        after, vectors_after = pc.blocks(), pc.vectors()
        pc.report("ready done")
        wait_for_prompt(pc)
        screen = pc.screen()
    finally:
        pc.close()
    if not file_paragraphs <= largest < start_up_paragraphs:
        raise CheckFailed(f"the largest upper block left is {largest:X}h paragraphs, not one that holds "
                          f"the file ({file_paragraphs:X}h) alone:\n" + listing(before))
    if [b for b in after if b.name == "TOPICPOP"]:
        raise CheckFailed("TOPICPOP stayed in memory:\n" + listing(after))
    expect_free_as(before, after, "after the refused start")
    if vectors_after != vectors_before:
        raise CheckFailed(f"the vectors are {vectors_after}, not {vectors_before} as before")
    # FreeCOM's LH leaves ERRORLEVEL at 0, and names a status other than 0 as an error.
    said = [screen.text(row).strip() for row in range(ROWS)]
    for line in ("TopicPop has too little memory to start.", "Undefined error 1."):
        if line not in said:
            raise CheckFailed(f"no line {line!r} on the screen:\n" + screen.render())


@dataclass
class Case:
    run: object
    waits_for: str | None = None  # what the program must do first; then it is left out of the list
    setups: tuple[str, ...] | None = None  # those it runs on, when not every one


CASES = {
    "resident": Case(resident),
    "memory_taken": Case(memory_taken),
    "second_start_and_removal": Case(second_start_and_removal),
    "device_name": Case(device_name),
    "ctrl_break_in_the_window": Case(ctrl_break_in_the_window),
    "small_upper_block": Case(small_upper_block, setups=("jemm_lh",)),
}


def case_names(every: bool = False) -> list[str]:
    return [f"{setup}.{name}" for setup in SETUPS for name, case in CASES.items()
            if (every or case.waits_for is None) and (case.setups is None or setup in case.setups)]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", nargs="?", help="SETUP.CASE, as --list prints them")
    parser.add_argument("--list", action="store_true", help="print the cases' names and end")
    parser.add_argument("--com", type=Path)
    parser.add_argument("--elf", type=Path)
    parser.add_argument("--probe", type=Path)
    parser.add_argument("--dos-pcs", type=Path, default=Path(os.environ.get("TOPICPOP_DOS_PCS", "")))
    parser.add_argument("--keep", type=Path, help="copy the PC's folder here, disks and all")
    args = parser.parse_args()
    if args.list:
        print("\n".join(case_names()))
        return 0
    if args.case not in case_names(every=True) or not (args.com and args.elf and args.probe):
        parser.error("a case from --list, --com, --elf and --probe are needed")
    setup, case = args.case.split(".")
    folder = Path(tempfile.mkdtemp(prefix="topicpop-freedos-"))
    c = Context(SETUPS[setup], args.com, args.probe, symbols(args.elf), args.dos_pcs, folder)
    try:
        check_dos_pcs(args.dos_pcs)
        CASES[case].run(c)
    except CheckFailed as failure:
        print(f"{args.case}: {failure}", file=sys.stderr)
        return 1
    finally:
        if args.keep:
            shutil.copytree(folder, args.keep / args.case, dirs_exist_ok=True)
        shutil.rmtree(folder, ignore_errors=True)
    for figure in c.figures:
        print(f"{args.case}: {figure}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
