"""Drives the real programs in a real X session for the end-to-end tests.

A Harness starts Xvfb on a free display (or uses a given one), launches programs
with the environment the tests choose (virtual MIDI, traffic log, settings
folder), finds their windows by title, clicks and types with real X events
(xdotool), takes screenshots (ImageMagick) and reads the MIDI traffic log. It
always cleans up: every program it launched and the Xvfb it started are killed
when the `with` block ends, whatever happened inside.

The second half of the module decodes the mapping transfer from traffic-log
lines. It is written from the wire format alone (marker, start message, 36
nibble messages, marker, end message), not from the editor's code, so that it
can judge what the editor sent.

Standard library only; needs Xvfb, xdotool and ImageMagick on the PATH.
"""

import argparse
import contextlib
import dataclasses
import fcntl
import os
import re
import select
import shutil
import signal
import subprocess
import time

DEFAULT_SCREEN = "1280x800x24"
# End-to-end runs from several checkouts on one machine take turns: the editor
# allows one instance per machine and user, and two runs would meet there.
E2E_LOCK = "/tmp/plim-e2e.lock"


class HarnessError(Exception):
    """Something the harness waited for did not happen."""


def parse_args(argv=None, description=None):
    """The arguments CTest passes to every end-to-end test script.

    --app <editor binary> --cli <command-line tool or empty> --workdir <dir>.
    The work folder is emptied and created afresh.
    """
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--app", required=True, help="the editor binary")
    parser.add_argument("--cli", default="", help="the command-line tool, or empty")
    parser.add_argument("--workdir", required=True, help="a folder of this test's own")
    parser.add_argument("--display", default=None,
                        help="use this X display (e.g. :99) instead of starting Xvfb")
    args = parser.parse_args(argv)
    if os.path.isdir(args.workdir):
        shutil.rmtree(args.workdir)
    os.makedirs(args.workdir)
    return args


# The harnesses whose X sessions are open: a time-out keeps their evidence.
_OPEN_HARNESSES = []


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition() until it returns something true; returns that value.

    Raises HarnessError naming `what` when the time-out passes, after every open
    harness has kept what explains it (see Harness.keep_evidence). The time-out is
    a guard against hanging, not a measurement.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            message = f"timed out after {timeout} s waiting for {what}"
            for harness in list(_OPEN_HARNESSES):
                message += "\n" + harness.keep_evidence(what)
            raise HarnessError(message)
        time.sleep(interval)


def _program_path(program):
    # Programs run in the work folder, so a relative path must be made absolute.
    return os.path.abspath(program) if os.sep in program else program


def _posix_regex_escape(text):
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


@dataclasses.dataclass
class Geometry:
    x: int
    y: int
    width: int
    height: int


@dataclasses.dataclass
class Traffic:
    """One line of the MIDI traffic log."""
    millis: float
    direction: str  # "out" or "in"
    port: str
    data: bytes

    def hex(self):
        return " ".join(f"{b:02X}" for b in self.data)


_TRAFFIC_LINE = re.compile(
    r'^(?P<ms>\d+\.\d{3}) (?P<dir>out|in) "(?P<port>.*)" (?P<bytes>[0-9A-F]{2}(?: [0-9A-F]{2})*)$')


def parse_traffic_line(line):
    """One log line -> Traffic; raises ValueError for a line not in the log's format."""
    m = _TRAFFIC_LINE.match(line.rstrip("\n"))
    if not m:
        raise ValueError(f"not a traffic-log line: {line!r}")
    return Traffic(float(m["ms"]), m["dir"], m["port"], bytes.fromhex(m["bytes"]))


def parse_traffic(text):
    """Every complete line of a traffic log; a last line still being written
    (no line break yet) is left out."""
    lines = text.split("\n")
    complete = lines[:-1]  # the part after the last line break is incomplete or empty
    return [parse_traffic_line(line) for line in complete if line]


class App:
    """A program launched by the harness."""

    def __init__(self, harness, proc, name, output_path):
        self.harness = harness
        self.proc = proc
        self.name = name
        self.output_path = output_path
        self.window = None

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        with open(self.output_path, errors="replace") as f:
            return f.read()

    def wait_window(self, title, timeout=60):
        """Waits for a window with exactly this title and remembers it."""

        def found():
            if not self.running():
                raise HarnessError(
                    f"{self.name} ended (code {self.proc.returncode}) before its window "
                    f"{title!r} appeared; output:\n{self.output()}")
            ids = self.harness.find_windows(title, shown_only=True)
            return ids[0] if ids else None

        self.window = wait_until(found, timeout, f"the window {title!r}", interval=0.1)
        return self.window

    def wait_exit(self, timeout=30):
        """Waits for the program to end and returns its exit code."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            what = f"{self.name} to end"
            raise HarnessError(f"{self.name} still runs after {timeout} s\n"
                               + self.harness.keep_evidence(what)) from None

    def kill(self):
        if self.running():
            with contextlib.suppress(ProcessLookupError):
                # The program runs in a session of its own: this ends it and
                # anything it started (a file chooser helper, for one).
                os.killpg(self.proc.pid, signal.SIGKILL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.proc.wait(timeout=10)

    # -- the window ------------------------------------------------------
    def _window(self):
        if self.window is None:
            raise HarnessError(f"no window of {self.name} known yet: call wait_window first")
        return self.window

    def title(self):
        return self.harness.xdotool("getwindowname", self._window()).strip()

    def geometry(self):
        return self.harness.window_geometry(self._window())

    def click(self, x, y, button=1):
        """A real pointer click at window-relative coordinates."""
        self.harness.xdotool("mousemove", "--window", self._window(), "--sync", str(x), str(y))
        self.harness.xdotool("click", str(button))

    def focus(self, x=2, y=2):
        """Gives the window the keyboard focus by clicking into it at (x, y).
        There is no window manager under Xvfb, so windowactivate cannot work."""
        self.click(x, y)

    def key(self, *keys):
        """Presses keys (xdotool names: Escape, F1, r, ctrl+s) in the focused window."""
        self.harness.xdotool("key", "--delay", "50", *keys)

    def type_text(self, text):
        self.harness.xdotool("type", "--delay", "30", text)

    def screenshot(self, path):
        """A screenshot of just this window."""
        g = self.geometry()
        return self.harness.screenshot(path, crop=g)


class Harness:
    """An X session for end-to-end tests; use as a context manager."""

    def __init__(self, workdir, display=None, screen=DEFAULT_SCREEN, xvfb_args=()):
        """`screen` is Xvfb's WIDTHxHEIGHTxDEPTH; `xvfb_args` more of its options, such as
        -noreset, which keeps what the root window holds (xrdb's resources) when the last
        program has closed its connection."""
        self.workdir = os.path.abspath(workdir)
        self.display = display
        self.screen = screen
        self.xvfb_args = list(xvfb_args)
        self.xvfb = None
        self.apps = []
        self._lock_file = None
        # The programs' $XDG_RUNTIME_DIR, where the editor keeps its one-instance lock and
        # pipe: a folder of this session's own, so that an editor the user (or a benchmark)
        # runs elsewhere on the machine neither takes a launch's place nor hears it.
        self.runtime_dir = os.path.join(self.workdir, "runtime")

    # -- set-up and clean-up ---------------------------------------------
    def __enter__(self):
        os.makedirs(self.workdir, exist_ok=True)
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        os.chmod(self.runtime_dir, 0o700)
        try:
            self._take_turn()
            if self.display is None:
                self._start_xvfb()
        except BaseException:
            self.close()
            raise
        _OPEN_HARNESSES.append(self)
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self in _OPEN_HARNESSES:
            _OPEN_HARNESSES.remove(self)
        for app in self.apps:
            app.kill()
        if self.xvfb is not None:
            if self.xvfb.poll() is None:
                self.xvfb.terminate()
                try:
                    self.xvfb.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.xvfb.kill()
                    self.xvfb.wait()
            self.xvfb = None
        if self._lock_file is not None:
            self._lock_file.close()
            self._lock_file = None

    def _take_turn(self, timeout=500):
        self._lock_file = open(E2E_LOCK, "a")

        def locked():
            try:
                fcntl.flock(self._lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return True
            except BlockingIOError:
                return False

        wait_until(locked, timeout, f"the end-to-end lock {E2E_LOCK}", interval=0.5)

    def _start_xvfb(self):
        # Xvfb picks a free display number itself and writes it to the pipe.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.workdir, "xvfb.log"), "w")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-nolisten", "tcp", *self.xvfb_args],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        number = b""
        deadline = time.monotonic() + 30
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                if not ready:
                    raise HarnessError("Xvfb did not report a display number")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise HarnessError("Xvfb ended before it reported a display number")
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    # -- programs ----------------------------------------------------------
    def environment(self, env=None):
        """The environment for a program: the caller's variables over the
        defaults DISPLAY (this session), PLIM_MIDI=virtual, a settings folder
        inside the work folder and the session's own XDG_RUNTIME_DIR."""
        result = dict(os.environ)
        result["DISPLAY"] = self.display
        result["XDG_RUNTIME_DIR"] = self.runtime_dir
        result["PLIM_MIDI"] = "virtual"
        result["PLIM_SETTINGS_DIR"] = os.path.join(self.workdir, "settings")
        result.update(env or {})
        return result

    def launch(self, program, args=(), env=None, name=None):
        """Starts program with args; env holds variables such as
        PLIM_VIRTUAL_DEVICES or PLIM_MIDI_LOG (see environment())."""
        program = _program_path(program)
        name = name or f"{os.path.basename(program)}-{len(self.apps) + 1}"
        output_path = os.path.join(self.workdir, name + ".out")
        with open(output_path, "w") as out:
            proc = subprocess.Popen([program, *args], env=self.environment(env),
                                    cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        app = App(self, proc, name, output_path)
        self.apps.append(app)
        return app

    def run(self, program, args=(), env=None, timeout=60):
        """Runs a program that needs no window (the command-line tool) to its
        end; returns the completed process with its text output."""
        return subprocess.run([_program_path(program), *args], env=self.environment(env),
                              cwd=self.workdir,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)

    # -- X -----------------------------------------------------------------
    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.environment(), capture_output=True,
                                text=True, timeout=60)
        if check and result.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def launched_pids(self):
        """The processes this harness launched that still run, and every process they
        started (a file chooser helper, for one)."""
        parents = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # pid (name) state ppid ...; the name may hold spaces and parentheses.
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
        ours = {app.pid for app in self.apps if app.running()}
        grown = True
        while grown:
            children = {pid for pid, parent in parents.items() if parent in ours} - ours
            grown = bool(children)
            ours |= children
        return sorted(ours)

    def find_windows(self, title, shown_only=False):
        """The ids of the windows of the programs this harness launched (by the process
        id each window carries) whose title is exactly `title`; with `shown_only`, of those
        on screen. A program may make a window, name it and destroy it before it shows one
        (a toolkit remaking it with new settings): only a shown window is there to use."""
        pattern = "^" + _posix_regex_escape(title) + "$"
        return self._search(["--name", pattern], shown_only)

    def shown_windows(self):
        """The ids of the shown windows of the programs this harness launched."""
        return self._search([], shown_only=True)

    def _search(self, conditions, shown_only):
        visible = ["--onlyvisible"] if shown_only else []
        found = []
        for pid in self.launched_pids():
            out = self.xdotool("search", "--all", *visible, "--pid", str(pid), *conditions,
                               check=False)
            found += [line.strip() for line in out.splitlines() if line.strip()]
        return found

    def describe_windows(self):
        """Every named window of the X session, one line each: id, process, map state,
        geometry and title; for a post-mortem."""
        if self.display is None:
            return "(no X session)"
        out = self.xdotool("search", "--name", ".", check=False)
        lines = []
        for window in out.split():
            pid = self.xdotool("getwindowpid", window, check=False).strip() or "?"
            name = self.xdotool("getwindowname", window, check=False).strip()
            info = subprocess.run(["xwininfo", "-id", window], env=self.environment(),
                                  capture_output=True, text=True, timeout=60).stdout
            state = re.search(r"Map State: (\w+)", info)
            where = re.search(r"-geometry (\S+)", info)
            lines.append(f"{window} pid={pid} {state[1] if state else '?'} "
                         f"{where[1] if where else '?'} {name!r}")
        return "\n".join(lines) or "(no named windows)"

    def keep_evidence(self, what):
        """Keeps what explains a time-out in the work folder: a screenshot, the list of
        windows with their processes, titles and states, and each launched program's
        output; returns a summary naming the files, with the end of each output."""
        self._evidence_count = getattr(self, "_evidence_count", 0) + 1
        stem = os.path.join(self.workdir, f"timeout-{self._evidence_count}")
        lines = [f"evidence of the time-out waiting for {what}:"]
        try:
            self.screenshot(stem + ".png")
            lines.append(f"  screenshot {stem}.png")
        except (subprocess.SubprocessError, OSError) as error:
            lines.append(f"  no screenshot: {error}")
        try:
            windows = self.describe_windows()
        except (subprocess.SubprocessError, OSError, HarnessError) as error:
            windows = f"(could not list the windows: {error})"
        with open(stem + "-windows.txt", "w") as f:
            f.write(windows + "\n")
        lines.append(f"  windows ({stem}-windows.txt), launched processes "
                     f"{[app.pid for app in self.apps]}:")
        lines += ["    " + line for line in windows.splitlines()]
        for app in self.apps:
            state = "running" if app.running() else f"ended with {app.proc.returncode}"
            tail = app.output()[-2000:]
            lines.append(f"  {app.name} (pid {app.pid}, {state}), output {app.output_path}:")
            lines += ["    " + line for line in tail.splitlines()]
        return "\n".join(lines)

    def window_geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return Geometry(int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                        int(values["HEIGHT"]))

    def screenshot(self, path, crop=None):
        """A screenshot of the whole screen, or of the area `crop` (a Geometry)."""
        path = os.path.join(self.workdir, path)
        command = ["import", "-window", "root"]
        if crop is not None:
            command += ["-crop", f"{crop.width}x{crop.height}+{crop.x}+{crop.y}", "+repage"]
        subprocess.run(command + [path], env=self.environment(), check=True, timeout=60,
                       capture_output=True)
        return path

    # -- files ---------------------------------------------------------------
    def path(self, name):
        return os.path.join(self.workdir, name)

    def traffic(self, log_path):
        """The MIDI traffic log's complete lines so far; [] before it exists."""
        try:
            with open(log_path, errors="strict") as f:
                return parse_traffic(f.read())
        except FileNotFoundError:
            return []


def pixel(png_path, x, y):
    """The (red, green, blue) of one pixel of an image file."""
    out = subprocess.run(["convert", png_path, "-crop", f"1x1+{x}+{y}", "+repage", "-depth", "8",
                          "rgb:-"], check=True, capture_output=True, timeout=60).stdout
    if len(out) != 3:
        raise HarnessError(f"no pixel ({x}, {y}) in {png_path}")
    return tuple(out)


def image_size(png_path):
    out = subprocess.run(["identify", "-format", "%w %h", png_path], check=True,
                         capture_output=True, text=True, timeout=60).stdout
    width, height = out.split()
    return int(width), int(height)


# ---------------------------------------------------------------------------
# The mapping transfer on the wire
#
#   8F 7F 7F                      marker
#   F0 1D 03 hh ll 00 00 7F F7    start; product identifier = hh * 128 + ll
#   9F h l   (36 times)           block byte j = h * 16 + l, each of h, l in 0..15
#   8F 7F 7F                      marker
#   9E 7F 7F                      end
# ---------------------------------------------------------------------------

MARKER = bytes([0x8F, 0x7F, 0x7F])
END = bytes([0x9E, 0x7F, 0x7F])
BLOCK_SIZE = 36


class TransferError(Exception):
    """A mapping transfer that breaks the wire format."""


@dataclasses.dataclass
class MappingTransfer:
    port: str
    pid: int
    block: bytes
    start_ms: float
    end_ms: float


def _is_start(data):
    return len(data) == 9 and data[:3] == bytes([0xF0, 0x1D, 0x03]) and data[7:] == bytes(
        [0x7F, 0xF7])


def _decode_from(messages, i, port):
    """Decodes the transfer whose marker is messages[i]; returns it and the
    index after it, or raises TransferError."""

    def fail(j, why):
        seen = messages[j].hex() if j < len(messages) else "the end of the log"
        raise TransferError(f'transfer on "{port}" at {messages[i].millis:.3f} ms, '
                            f"message {j - i + 1}: {why} (got {seen})")

    start = messages[i + 1].data
    if start[3] > 0x7F or start[4] > 0x7F:
        fail(i + 1, "product identifier bytes must be 7-bit")
    if start[5:7] != bytes([0x00, 0x00]):
        fail(i + 1, "start message bytes 6 and 7 must be 00 00")
    pid = start[3] * 128 + start[4]

    block = bytearray()
    j = i + 2
    for _ in range(BLOCK_SIZE):
        if j >= len(messages):
            fail(j, f"block ends after {len(block)} of {BLOCK_SIZE} bytes")
        data = messages[j].data
        if data == MARKER:
            fail(j, f"block ends after {len(block)} of {BLOCK_SIZE} bytes")
        if len(data) != 3 or data[0] != 0x9F:
            fail(j, "expected a note-on on channel 16 carrying a block byte")
        if data[1] > 0x0F or data[2] > 0x0F:
            fail(j, "a block message carries one nibble in each data byte")
        block.append(data[1] << 4 | data[2])
        j += 1
    if j >= len(messages) or messages[j].data != MARKER:
        fail(j, f"expected the closing marker after {BLOCK_SIZE} block bytes")
    if j + 1 >= len(messages) or messages[j + 1].data != END:
        fail(j + 1, "expected the end message 9E 7F 7F")
    transfer = MappingTransfer(port, pid, bytes(block), messages[i].millis,
                               messages[j + 1].millis)
    return transfer, j + 2


def decode_mapping_transfers(records, port=None):
    """Every mapping transfer sent in the traffic (records from parse_traffic),
    in order, on `port` or on any port.

    A transfer begins where a marker is directly followed by a start message on
    the same port; from there on any deviation raises TransferError. Other
    traffic (the firmware upgrade's frames, for one) is passed over.
    """
    by_port = {}
    for r in records:
        if r.direction == "out" and (port is None or r.port == port):
            by_port.setdefault(r.port, []).append(r)

    transfers = []
    for name, messages in by_port.items():
        i = 0
        while i < len(messages):
            if (messages[i].data == MARKER and i + 1 < len(messages)
                    and _is_start(messages[i + 1].data)):
                transfer, i = _decode_from(messages, i, name)
                transfers.append(transfer)
            else:
                i += 1
    transfers.sort(key=lambda t: t.start_ms)
    return transfers


def encode_mapping_transfer(pid, block):
    """The wire messages of a transfer, as the controller expects them; for
    building test traffic."""
    if len(block) != BLOCK_SIZE:
        raise ValueError(f"a block has {BLOCK_SIZE} bytes")
    messages = [MARKER, bytes([0xF0, 0x1D, 0x03, pid >> 7 & 0x7F, pid & 0x7F, 0, 0, 0x7F, 0xF7])]
    messages += [bytes([0x9F, b >> 4, b & 0x0F]) for b in block]
    messages += [MARKER, END]
    return messages
