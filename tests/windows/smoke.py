#!/usr/bin/env python3
"""Smoke tests of the Windows build under Wine, judged against the Linux build.

    smoke.py --win-build BUILD-WIN --linux-plim BUILD/src/plim --workdir DIR

Each case runs one plim command twice, with the Linux plim and with plim.exe
under 64-bit Wine, both against the emulated devices (PLIM_MIDI=virtual), in a
folder whose name has non-ASCII letters, and compares what the two print (line
ends aside), their exit codes, the files they write and the MIDI messages in
their traffic logs (times aside). The editor's window has to open. Wine runs
in a prefix of its own, first started with the Xvfb display, as JUCE needs.
With --installer, the installer has to install silently (/S) the programs, a
Start-menu entry and an entry in Windows' list of apps, and its uninstaller has
to take them away again. Ends with the line "N passed, N failed"; exits 1 when a case failed.

Standard library and ../e2e/plimharness.py only.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import plimharness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "scripts", "wine-run.sh")
FOLDER = "carpeta ñandú"


class Sides:
    """The two programs, each with a work folder of its own."""

    def __init__(self, args, display):
        self.workdir = os.path.abspath(args.workdir)
        self.linux_plim = os.path.abspath(args.linux_plim)
        self.win_build = os.path.abspath(args.win_build)
        self.display = display
        self.prefix = os.path.join(self.workdir, "wine-prefix")
        self.folders = {side: os.path.join(self.workdir, side, FOLDER)
                        for side in ("linux", "windows")}
        for folder in self.folders.values():
            os.makedirs(folder)

    def environment(self, side, env):
        result = dict(os.environ)
        result.update({"PLIM_MIDI": "virtual", "DISPLAY": self.display,
                       "WINEPREFIX": self.prefix})
        result.pop("PLIM_MIDI_LOG", None)
        result.update(env or {})
        return result

    def command(self, side, program, args):
        if side == "linux":
            return [self.linux_plim, *args]
        return [WINE_RUN, os.path.join(self.win_build, "src", program), *args]

    def run(self, side, args, env=None, stdin="", timeout=120):
        return subprocess.run(self.command(side, "plim.exe", args),
                              env=self.environment(side, env), cwd=self.folders[side],
                              input=stdin.encode(), capture_output=True, timeout=timeout)

    def start(self, side, args, out, err, env=None):
        return subprocess.Popen(self.command(side, "plim.exe", args),
                                env=self.environment(side, env), cwd=self.folders[side],
                                stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                start_new_session=True)

    def file(self, side, name):
        return os.path.join(self.folders[side], name)

    def write(self, name, data):
        for side in self.folders:
            with open(self.file(side, name), "wb") as f:
                f.write(data)


def text(data):
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n")


def traffic(path):
    """The log's lines without their times: direction, port and bytes (and the line
    end, which is LF on every system)."""
    with open(path, "rb") as f:
        return [line.split(b" ", 1)[1] for line in f.read().split(b"\n") if line.strip()]


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def case(self, name, function):
        try:
            problems = function()
        except Exception as error:  # a hang or a crash of the harness is a failure too
            problems = [f"{type(error).__name__}: {error}"]
        if problems:
            self.failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print("     " + problem.replace("\n", "\n     "))
        else:
            self.passed += 1
            print(f"ok   {name}")
        sys.stdout.flush()


def same_run(linux, windows, what="output", normal=lambda output: output):
    problems = []
    if linux.returncode != windows.returncode:
        problems.append(f"exit codes differ: Linux {linux.returncode}, "
                        f"Windows {windows.returncode}")
    for stream in ("stdout", "stderr"):
        a, b = (normal(text(getattr(result, stream))) for result in (linux, windows))
        if a != b:
            problems.append(f"{what} on {stream} differs:\n--- Linux\n{a}--- Windows\n{b}")
    return problems


def same_files(sides, name):
    paths = [sides.file(side, name) for side in ("linux", "windows")]
    missing = [p for p in paths if not os.path.isfile(p)]
    if missing:
        return [f"not written: {', '.join(missing)}"]
    data = [open(p, "rb").read() for p in paths]
    return [] if data[0] == data[1] else [f"{name} differs between Linux and Windows"]


def same_traffic(sides, log):
    paths = [sides.file(side, log) for side in ("linux", "windows")]
    missing = [p for p in paths if not os.path.isfile(p)]
    if missing:
        return [f"no traffic log: {', '.join(missing)}"]
    logs = [traffic(p) for p in paths]
    if not logs[0]:
        return ["the Linux traffic log is empty"]
    for direction in (b"out ", b"in "):
        picked = [[line for line in log if line.startswith(direction)] for log in logs]
        if picked[0] != picked[1]:
            return [f"{direction.decode().strip()} messages differ: Linux {len(picked[0])}, "
                    f"Windows {len(picked[1])}"]
    return []


def both(sides, args, **kwargs):
    return sides.run("linux", args, **kwargs), sides.run("windows", args, **kwargs)


def firmware_image(size):
    return bytes((i * 37 + (i >> 9)) & 0xFF for i in range(size))


def run_cases(sides, checks):
    def ports():
        return same_run(*both(sides, ["ports"], env={
            "PLIM_VIRTUAL_DEVICES": "Quilla 3 mini,Quilla 4 mini,Other synth"}))

    def new_and_show():
        problems = same_run(*both(sides, ["new", "mapé.plim", "--mode", "Cubase"]))
        problems += same_files(sides, "mapé.plim")
        problems += same_run(*both(sides, ["show", "mapé.plim"]))
        return problems

    def show_refusals():
        os.makedirs(sides.file("linux", "dír.plim"))
        os.makedirs(sides.file("windows", "dír.plim"))
        sides.write("grande.plim", b" " * (3 << 20))
        sides.write("mal.plim", b"<map")
        problems = []
        for name in ("dír.plim", "grande.plim", "mal.plim", "nónexistent.plim"):
            problems += same_run(*both(sides, ["show", name]), what=f"show {name}")
        return problems

    def send_traffic():
        env = {"PLIM_MIDI_LOG": "tráfico.log"}
        problems = same_run(*both(sides, ["send", "mapé.plim"], env=env))
        return problems + same_traffic(sides, "tráfico.log")

    def upgrade_file():
        sides.write("quilla_4_mini.bin", firmware_image(2048))
        env = {"PLIM_MIDI_LOG": "actualización.log", "PLIM_VIRTUAL_DEVICES": "Quilla 4 mini"}
        args = ["upgrade", "--port", "Quilla 4 mini", "--file", "quilla_4_mini.bin"]
        # The confirmation read from stdin. Whether the computer can be kept awake for the
        # upload is the system's to say (Linux asks logind, which a build machine may not
        # run), so the one line that says it may sleep is left out of the comparison.
        awake = lambda output: re.sub(
            r"(?m)^plim upgrade: The computer may go to sleep during the upload \(.*\n", "", output)
        problems = same_run(*both(sides, args, env=env, stdin="y\n"), normal=awake)
        return problems + same_traffic(sides, "actualización.log")

    def monitor_script():
        # What a device sends before plim listens is lost, as with a real one: the
        # messages come late enough for a Wine process started on a busy machine.
        sides.write("guion.script", b'6000 in "Quilla 3 mini" B0 01 40\n'
                                    b'6100 in "Quilla 3 mini" E0 00 50\n'
                                    b'6200 in "Quilla 3 mini" 90 3C 64\n')
        env = {"PLIM_VIRTUAL_SCRIPT": "guion.script"}
        # Each message's time since the start differs from run to run.
        untimed = lambda output: re.sub(r"(?m)^(\s*)\d+\.\d+ ", r"\1T ", output)
        return same_run(*both(sides, ["monitor", "--count", "3"], env=env), normal=untimed)

    def interrupt_ends_monitor():
        # Ctrl-C: SIGINT on Linux, the console's Ctrl-C event under Wine.
        results = []
        for side in ("linux", "windows"):
            out_path, err_path = sides.file(side, "monitor.out"), sides.file(side, "monitor.err")
            with open(out_path, "wb") as out, open(err_path, "wb") as err:
                process = sides.start(side, ["monitor"], out, err)
            try:
                plimharness.wait_until(
                    lambda: process.poll() is not None or os.path.getsize(out_path) > 0,
                    90, f"plim monitor ({side}) to listen")
                process.send_signal(signal.SIGINT)
                process.wait(timeout=30)
            finally:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
            results.append(subprocess.CompletedProcess(
                process.args, process.returncode, open(out_path, "rb").read(),
                open(err_path, "rb").read()))
        return same_run(*results)

    checks.case("ports", ports)
    checks.case("new and show with a non-ASCII file name", new_and_show)
    checks.case("show refuses a folder, a large file, bad XML and a missing file",
                show_refusals)
    checks.case("send: traffic log with a non-ASCII name, same bytes", send_traffic)
    checks.case("upgrade --file after the confirmation: same bytes", upgrade_file)
    checks.case("monitor fed by a device script", monitor_script)
    checks.case("Ctrl-C ends monitor as on Linux", interrupt_ends_monitor)


def editor_window(sides, harness):
    def check():
        settings = sides.file("windows", "ajustes ñ")
        windows_settings = subprocess.run(
            [WINE_RUN, "winepath", "-w", settings], env=sides.environment("windows", {}),
            capture_output=True, text=True, timeout=120).stdout.strip()
        env = sides.environment("windows", {"PLIM_SETTINGS_DIR": windows_settings})
        app = harness.launch(WINE_RUN, [os.path.join(sides.win_build, "src",
                                                     "QuillaMiniPlim.exe")], env=env,
                             name="editor")
        try:
            # The title carries the version: "Quilla mini Plim 1.03".
            plimharness.wait_until(
                lambda: not app.running() or harness.xdotool(
                    "search", "--onlyvisible", "--name", "^Quilla mini Plim ", check=False).strip(),
                120, "the editor's window")
            if not app.running():
                return [f"the editor ended: {app.output()}"]
            harness.screenshot(os.path.join(sides.workdir, "editor.png"))
            return []
        finally:
            app.kill()
    return check


def installer(sides, path):
    def check():
        env = sides.environment("windows", {})
        wine = lambda *args: subprocess.run([WINE_RUN, *args], env=env, capture_output=True,
                                            timeout=300)
        drive = os.path.join(sides.prefix, "drive_c")
        folder = os.path.join(drive, "Program Files", "Quilla mini Plim")
        menu = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Quilla mini Plim", "Quilla mini Plim.lnk")
        key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quilla mini Plim"
        problems = []
        if wine(path, "/S").returncode != 0:
            return ["the silent install failed"]
        for name in ("QuillaMiniPlim.exe", "plim.exe", "Uninstall.exe", "copyright.txt"):
            if not os.path.isfile(os.path.join(folder, name)):
                problems.append(f"not installed: {name}")
        if not os.path.isfile(menu):
            problems.append("no Start-menu entry for the editor")
        listed = text(wine("reg", "query", key).stdout)
        for value in ("DisplayName", "UninstallString", "DisplayIcon", "DisplayVersion"):
            if value not in listed:
                problems.append(f"the apps list lacks {value}: {listed}")
        installed = wine(os.path.join(folder, "plim.exe"), "ports")
        if installed.returncode != 0 or b"Quilla 3 mini" not in installed.stdout:
            problems.append(f"the installed plim does not run: {text(installed.stderr)}")
        if wine(os.path.join(folder, "Uninstall.exe"), "/S").returncode != 0:
            return problems + ["the silent uninstall failed"]
        # The uninstaller goes on from a copy of itself in the temporary folder.
        try:
            plimharness.wait_until(lambda: not os.path.exists(folder), 60, "the uninstall")
        except plimharness.HarnessError as error:
            problems.append(str(error))
        if os.path.exists(menu):
            problems.append("the Start-menu entry is left after the uninstall")
        if wine("reg", "query", key).returncode == 0:
            problems.append("the apps list still has the program after the uninstall")
        return problems
    return check


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--win-build", required=True)
    parser.add_argument("--linux-plim", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--installer", default="", help="the NSIS installer to try, if any")
    args = parser.parse_args()
    if os.path.isdir(args.workdir):
        shutil.rmtree(args.workdir)
    os.makedirs(args.workdir)

    checks = Checks()
    with plimharness.Harness(os.path.join(args.workdir, "x")) as harness:
        sides = Sides(args, harness.display)
        # The prefix's first Wine session starts with the display.
        started = time.monotonic()
        subprocess.run([WINE_RUN, "cmd", "/c", "ver"], env=sides.environment("windows", {}),
                       capture_output=True, timeout=300)
        print(f"(Wine prefix made in {time.monotonic() - started:.0f} s)")
        run_cases(sides, checks)
        checks.case("the editor's window opens", editor_window(sides, harness))
        if args.installer:
            checks.case("silent install and uninstall", installer(sides, args.installer))
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=sides.environment("windows", {}),
                       capture_output=True, timeout=60)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
