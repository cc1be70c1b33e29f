#!/usr/bin/env python3
"""Runs DOS programs in real DOSBox: headless, or under a private Xvfb with real key events, reading the text screen exactly through SNAP.COM."""

import argparse
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path


# Every wait is for an event; this is how long before giving up on one.
PATIENCE_SECONDS = 20.0

ROWS, COLUMNS = 25, 80
SLOT_BYTES = 4096


def dosbox_conf(drive: Path, autoexec: list[str], serial: str | None = None, machine: str | None = None,
                letter: str = "c", settings: bool = True, umb: bool = True) -> str:
    """A dosbox.conf that mounts drive as letter and runs autoexec there; serial is COM1's
    setting, machine the emulated video card (DOSBox's default is a colour VGA), umb whether
    DOS has upper memory (DOSBox's default); without settings it leaves the speed and the
    output to whoever set them."""
    lines = ["[sdl]", "output=surface", "[cpu]", "cycles=max"] if settings else []
    if machine:
        lines += ["[dosbox]", f"machine={machine}"]
    if not umb:
        lines += ["[dos]", "umb=false"]
    if serial:
        lines += ["[serial]", f"serial1={serial}"]
    lines += ["[autoexec]", f'mount {letter} "{drive}"', f"{letter}:", *autoexec]
    return "\n".join(lines) + "\n"


def dosbox_env(display: str | None) -> dict[str, str]:
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if display is None:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    else:
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)
    return env


def run_headless(drive: Path, autoexec: list[str], umb: bool = True) -> subprocess.CompletedProcess:
    """Runs DOSBox without a display until the autoexec's `exit`."""
    conf = drive.parent / "dosbox.conf"
    conf.write_text(dosbox_conf(drive, autoexec, umb=umb))
    return subprocess.run(["dosbox", "-conf", str(conf), "-noconsole"], env=dosbox_env(None),
                          capture_output=True, text=True, timeout=PATIENCE_SECONDS)


def wait_for(condition, what: str, timeout: float = PATIENCE_SECONDS, alive=None):
    """Polls condition until it holds; alive, when given, must stay true meanwhile."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if alive is not None and not alive():
            raise HarnessError(f"DOSBox ended while waiting for {what}")
        if time.monotonic() > deadline:
            raise HarnessError(f"gave up waiting for {what} after {timeout:.0f} s")
        time.sleep(0.02)


class HarnessError(Exception):
    pass


@dataclass
class Screen:
    """One snapshot: the 2000 cells as (character, attribute), the cursor and the mode."""
    cells: list[tuple[int, int]]
    cursor: tuple[int, int]  # row, column
    cursor_shape: int        # start line in the high byte, as INT 10h gives it in CX
    video_mode: int
    ticks: int
    raw: bytes               # the 4000 bytes of the text buffer

    def char(self, row: int, column: int) -> int:
        return self.cells[row * COLUMNS + column][0]

    def attr(self, row: int, column: int) -> int:
        return self.cells[row * COLUMNS + column][1]

    def text(self, row: int, first: int = 0, last: int = COLUMNS - 1) -> str:
        return bytes(self.char(row, c) for c in range(first, last + 1)).decode("cp437")

    def render(self) -> str:
        shown = "\n".join(f"{r:2} |{self.text(r)}|" for r in range(ROWS))
        return (f"{shown}\ncursor {self.cursor}, shape {self.cursor_shape:04X}h, "
                f"mode {self.video_mode}, at tick {self.ticks}")


def parse_snapshots(data: bytes) -> list[Screen]:
    magic, count, _segment = struct.unpack_from("<4sHH", data, 0)
    if magic != b"SNAP":
        raise HarnessError("SNAPS.BIN does not begin with SNAP")
    if len(data) != 8 + count * SLOT_BYTES:
        raise HarnessError(f"SNAPS.BIN holds {len(data)} bytes for {count} snapshots")
    screens = []
    for i in range(count):
        slot = data[8 + i * SLOT_BYTES: 8 + (i + 1) * SLOT_BYTES]
        raw = slot[:ROWS * COLUMNS * 2]
        position, shape, mode, ticks = struct.unpack_from("<HHHI", slot, len(raw))
        cells = [(raw[k], raw[k + 1]) for k in range(0, len(raw), 2)]
        screens.append(Screen(cells, (position >> 8, position & 0xFF), shape, mode, ticks, raw))
    return screens


def xdotool(display: str, *args: str, timeout: float = PATIENCE_SECONDS) -> str:
    result = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                            capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise HarnessError(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip()


class KeyedSession:
    """DOSBox on a private Xvfb display, driven by xdotool key events.

    After every key the session waits until SNAP.COM reports, over COM1 (a
    DOSBox null modem connected to a socket here), that the machine waits for
    the next key; snapshots are taken the same way, with F12, and labelled in
    order. finish() types `SNAP W` at the DOS prompt, waits for SNAPS.BIN and
    ends DOSBox.

    launcher, when given, is a command that starts DOSBox itself with the
    options behind it (`topicpop-dosbox FOLDER --`) and has mounted C: by the
    time the session's autoexec runs: the session's drive is then D:, and the
    launcher's settings hold.
    """

    def __init__(self, drive: Path, autoexec: list[str], machine: str | None = None,
                 launcher: list[str] | None = None, umb: bool = True):
        self.drive = drive
        self.labels: list[str] = []
        self.xvfb = None
        self.dosbox = None
        self.link = None
        self.log = None
        self.display = None
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.listener.settimeout(PATIENCE_SECONDS)
        port = self.listener.getsockname()[1]
        self.conf = drive.parent / "dosbox.conf"
        self.conf.write_text(dosbox_conf(drive, autoexec, machine=machine,
                                         serial=f"nullmodem server:127.0.0.1 port:{port} transparent:1",
                                         letter="d" if launcher else "c", settings=not launcher, umb=umb))
        self.command = [*(launcher or ["dosbox"]), "-conf", str(self.conf), "-noconsole"]

    def __enter__(self):
        try:
            self._start()
        except HarnessError as error:
            explained = self.explain(error)
            self.close()
            raise explained from None
        except BaseException:
            self.close()
            raise
        return self

    def explain(self, error: HarnessError) -> HarnessError:
        """The error with the end of DOSBox's log, which says why DOSBox stopped."""
        if self.log is None:
            return error
        self.log.flush()
        tail = self.log_path.read_text(errors="replace").splitlines()[-4:]
        return HarnessError("\n    ".join([str(error), "DOSBox's log ends:", *tail]))

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        read_end, write_end = os.pipe()
        # -noreset: else the server resets whenever its last client leaves, and
        # refuses whoever connects meanwhile.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise HarnessError("Xvfb did not report a display")
        self.display = f":{number}"
        wait_for(self._display_answers, f"display {self.display} to answer")
        self.log_path = self.drive.parent / "dosbox.log"
        self.log = open(self.log_path, "w")
        self.dosbox = subprocess.Popen(self.command, env=dosbox_env(self.display), stdout=self.log,
                                       stderr=subprocess.STDOUT)
        self.listener.settimeout(0.1)
        self.link = wait_for(self._accept, "DOSBox to connect its COM1", alive=self.alive)
        self.link.settimeout(PATIENCE_SECONDS)
        window = xdotool(self.display, "search", "--sync", "--name", "DOSBox").split()[0]
        xdotool(self.display, "windowfocus", "--sync", window)

    def _display_answers(self) -> bool:
        if self.xvfb.poll() is not None:
            raise HarnessError(f"Xvfb on {self.display} ended")
        return subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True).returncode == 0

    def _accept(self):
        try:
            return self.listener.accept()[0]
        except socket.timeout:
            return None

    def alive(self) -> bool:
        return self.dosbox is not None and self.dosbox.poll() is None

    def wait_file(self, name: str) -> Path:
        path = self.drive / name
        wait_for(path.exists, name, alive=self.alive)
        return path

    def _request(self, key: str, answer: bytes, after: str):
        xdotool(self.display, "key", "--clearmodifiers", key)
        try:
            got = self.link.recv(1)
        except socket.timeout:
            got = None
        if got != answer:
            raise HarnessError(f"after {after}, SNAP.COM answered {got!r} instead of {answer!r}: "
                               "the machine did not come back to waiting for a key")

    def key(self, *names: str):
        for name in names:
            xdotool(self.display, "key", "--clearmodifiers", name)
            self._request("F11", b"K", name)

    def events(self, *events: str):
        """Key events as given, each "down NAME" or "up NAME", so that keys can be let go
        in any order; then the sync."""
        args = []
        for event in events:
            kind, name = event.split()
            args += ["keydown" if kind == "down" else "keyup", name]
        xdotool(self.display, *args)
        self._request("F11", b"K", ", ".join(events))

    def type(self, text: str):
        """Types text; a line feed stands for Enter."""
        for i, line in enumerate(text.split("\n")):
            if i:
                xdotool(self.display, "key", "Return")
            if line:
                xdotool(self.display, "type", "--delay", "20", line)
        self._request("F11", b"K", repr(text))

    def snap(self, label: str):
        if label in self.labels:
            raise HarnessError(f"snapshot {label!r} taken twice")
        self.labels.append(label)
        self._request("F12", b"S", f"snapshot {label!r}")

    def picture(self, path: Path):
        """A picture of the display, for a person reading a failure; tests never look at pixels."""
        if self.display is None or shutil.which("import") is None:
            return
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       capture_output=True, timeout=PATIENCE_SECONDS)

    def finish(self) -> dict[str, Screen]:
        """At the DOS prompt: writes the snapshots out, ends DOSBox, returns them by label."""
        self.type("snap w\n")
        path = self.wait_file("SNAPS.BIN")
        xdotool(self.display, "type", "exit")
        xdotool(self.display, "key", "Return")
        wait_for(lambda: not self.alive(), "DOSBox to end")
        screens = parse_snapshots(path.read_bytes())
        if len(screens) != len(self.labels):
            raise HarnessError(f"{len(self.labels)} snapshots taken, {len(screens)} arrived")
        return dict(zip(self.labels, screens))

    def close(self):
        for process in (self.dosbox, self.xvfb):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for thing in (self.link, self.listener, self.log):
            if thing is not None:
                thing.close()


def free_memory_kb(mem_output: str, kind: str = "conventional") -> int:
    """MEM's free conventional or upper memory; DOS without upper memory has none."""
    for line in mem_output.splitlines():
        if f"free {kind} memory" in line:
            return int(line.split()[0])
    if kind == "upper":
        return 0
    raise HarnessError(f"no free {kind} memory in MEM's output: {mem_output!r}")


def exit_status_test(com: Path) -> int:
    """TOPICPOP without an argument ends with exit status 1."""
    with tempfile.TemporaryDirectory(prefix="topicpop-dosbox-") as top:
        drive = Path(top) / "c"
        drive.mkdir()
        shutil.copy(com, drive / "TOPICPOP.COM")
        autoexec = ["TOPICPOP"]
        # The file of `IF ... ECHO x > FILE` is created even when the condition
        # is false, so the branches go through GOTO.
        for level in (2, 1):
            autoexec.append(f"IF ERRORLEVEL {level} GOTO level{level}")
        autoexec += ["echo 0 > RESULT.TXT", "GOTO done",
                     ":level2", "echo 2 or more > RESULT.TXT", "GOTO done",
                     ":level1", "echo 1 > RESULT.TXT",
                     ":done", "exit"]
        try:
            run_headless(drive, autoexec)
        except subprocess.TimeoutExpired:
            print(f"DOSBox did not end within {PATIENCE_SECONDS:.0f} s")
            return 1
        result = drive / "RESULT.TXT"
        if not result.exists():
            print("DOSBox wrote no RESULT.TXT")
            return 1
        status = result.read_text().strip()
        print(f"exit status without an argument: {status}")
        return 0 if status == "1" else 1


def elf_symbol(elf: Path, name: str) -> int:
    for line in subprocess.run(["nm", str(elf)], capture_output=True, text=True, check=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == name:
            return int(fields[0], 16)
    raise HarnessError(f"no symbol {name} in {elf}")


def read_memblock(path: Path) -> tuple:
    """MEMBLOCK's report: the largest free block of conventional memory, its environment's
    size, the largest free block of upper memory (0 without), and the five vectors TOPICPOP
    takes over, each as segment:offset."""
    fields = path.read_text().split()
    return (int(fields[0], 16), int(fields[1], 16), int(fields[2], 16), *fields[3:])


def status_lines(result: str) -> list[str]:
    """Autoexec lines that write the last program's exit status, 0, 1 or 2 or more, to result;
    the file of `IF ... ECHO x > FILE` is created even when the condition is false, so the
    branches go through GOTO."""
    label = result.split(".")[0]
    return [f"IF ERRORLEVEL 2 GOTO {label}2", f"IF ERRORLEVEL 1 GOTO {label}1",
            f"echo 0 > {result}", f"GOTO {label}", f":{label}2", f"echo 2 > {result}", f"GOTO {label}",
            f":{label}1", f"echo 1 > {result}", f":{label}"]


def removal_test(com: Path, programs: Path, refused: bool) -> int:
    """TOPICPOP /U after TOPICPOP <help_path>, which went into upper memory: the largest free
    blocks, the upper memory's one too, and the five vectors as before the first start, status
    0; or, with LATER.COM resident behind it, holding INT 1Ch, nothing changed and status 1."""
    with tempfile.TemporaryDirectory(prefix="topicpop-dosbox-") as top:
        drive = Path(top) / "c"
        drive.mkdir()
        shutil.copy(com, drive / "TOPICPOP.COM")
        for program in ("MEMBLOCK", "LATER"):
            shutil.copy(programs / f"{program}.COM", drive)
        (drive / "HELP").mkdir()
        if refused:
            autoexec = ["TOPICPOP C:\\HELP", "LATER", "MEMBLOCK > BEFORE.TXT"]
        else:
            autoexec = ["MEMBLOCK > BEFORE.TXT", "TOPICPOP C:\\HELP"]
        autoexec += ["TOPICPOP /U", *status_lines("STATUS.TXT"), "MEMBLOCK > AFTER.TXT", "exit"]
        try:
            run_headless(drive, autoexec)
        except subprocess.TimeoutExpired:
            print(f"DOSBox did not end within {PATIENCE_SECONDS:.0f} s")
            return 1
        for name in ("BEFORE.TXT", "AFTER.TXT", "STATUS.TXT"):
            if not (drive / name).exists():
                print(f"DOSBox wrote no {name}")
                return 1
        before, after = read_memblock(drive / "BEFORE.TXT"), read_memblock(drive / "AFTER.TXT")
        status = (drive / "STATUS.TXT").read_text().strip()
        print(f"before /U: {before}\nafter /U:  {after}\nexit status {status}")
        return 0 if before == after and status == ("1" if refused else "0") else 1


def memory_kept_test(com: Path, elf: Path, programs: Path, umb: bool) -> int:
    """TOPICPOP resident takes from the largest free block exactly the paragraphs it
    keeps and their memory control block: from upper memory where DOS has some, leaving
    conventional memory's as it was, else from conventional memory. Its environment
    block it gives back, and MEMBLOCK's, of one size with it, takes that place again."""
    kept = elf_symbol(elf, "__kept_paragraphs")
    with tempfile.TemporaryDirectory(prefix="topicpop-dosbox-") as top:
        drive = Path(top) / "c"
        drive.mkdir()
        shutil.copy(com, drive / "TOPICPOP.COM")
        shutil.copy(programs / "MEMBLOCK.COM", drive)
        (drive / "HELP").mkdir()
        autoexec = ["MEMBLOCK > BEFORE.TXT", "TOPICPOP C:\\HELP", "MEMBLOCK > AFTER.TXT", "exit"]
        try:
            run_headless(drive, autoexec, umb=umb)
        except subprocess.TimeoutExpired:
            print(f"DOSBox did not end within {PATIENCE_SECONDS:.0f} s")
            return 1
        reports = []
        for name in ("BEFORE.TXT", "AFTER.TXT"):
            path = drive / name
            if not path.exists():
                print(f"DOSBox wrote no {name}")
                return 1
            reports.append(read_memblock(path)[:3])
        (before, environment, upper_before), (after, _, upper_after) = reports
        taken, taken_upper = before - after, upper_before - upper_after
        expected = (0, kept + 1) if umb else (kept + 1, 0)
        print(f"largest free block {before:#06x} before, {after:#06x} after: {taken} paragraphs taken; "
              f"of upper memory {upper_before:#06x} and {upper_after:#06x}: {taken_upper} taken; "
              f"{expected} expected ({environment} of environment given back)")
        return 0 if (taken, taken_upper) == expected and (upper_before > 0) == umb else 1


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    commands = parser.add_subparsers(dest="command", required=True)
    status = commands.add_parser("exit-status", help="TOPICPOP without an argument ends with status 1")
    status.add_argument("--com", type=Path, required=True)
    memory = commands.add_parser("memory-kept", help="TOPICPOP takes the memory it says it keeps")
    memory.add_argument("--com", type=Path, required=True)
    memory.add_argument("--elf", type=Path, required=True)
    memory.add_argument("--programs", type=Path, required=True)
    memory.add_argument("--no-umb", action="store_true", help="DOS without upper memory")
    removal = commands.add_parser("removal", help="TOPICPOP /U gives back the memory and the vectors")
    removal.add_argument("--com", type=Path, required=True)
    removal.add_argument("--programs", type=Path, required=True)
    removal.add_argument("--refused", action="store_true", help="with a later program holding a vector")
    args = parser.parse_args()
    if args.command == "exit-status":
        return exit_status_test(args.com)
    if args.command == "removal":
        return removal_test(args.com, args.programs, args.refused)
    return memory_kept_test(args.com, args.elf, args.programs, umb=not args.no_umb)


if __name__ == "__main__":
    sys.exit(main())
