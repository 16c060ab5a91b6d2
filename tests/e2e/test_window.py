"""The editor's main window in a real X session: its title and size, what it
shows, Escape ending the program, a second launch leaving one window, a hostile
settings file neither read nor kept at the quit, and the end of the session
(SIGTERM, SIGHUP, Ctrl-C) ending it cleanly."""

import fcntl
import os
import signal
import struct
import sys
import unittest
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402

TITLE = "Quilla mini Plim V1.03"
EDITOR_SIZE = (979, 434)
BACKGROUND = (0xEE, 0xEE, 0xEE)
ARGS = None


def instance_files(harness, suffix):
    """The path the lock (".lock") or the pipe (".pipe") of an editor the harness launched
    has: its $XDG_RUNTIME_DIR is the harness's own."""
    return [os.path.join(harness.runtime_dir, f"QuillaminiPlim-{os.getuid()}{suffix}")]


def editor_instance_running(harness):
    """True while an editor the harness launched holds its one-instance lock."""
    for path in instance_files(harness, ".lock"):
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
        except OSError:
            continue
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            return True
        finally:
            os.close(fd)
    return False


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.harness = plimharness.Harness(ARGS.workdir, display=ARGS.display)
        self.harness.__enter__()
        self.addCleanup(self.harness.close)
        self.log = self.harness.path("midi.log")
        self.env = {"PLIM_MIDI_LOG": self.log, "PLIM_VIRTUAL_DEVICES": "Quilla 3 mini"}

    def start_editor(self, name):
        app = self.harness.launch(ARGS.app, env=self.env, name=name)
        app.wait_window(TITLE)
        return app

    def test_window_shows_titled_editor_and_escape_ends_it(self):
        editor = self.start_editor("editor")
        self.assertEqual(editor.title(), TITLE)

        def size():
            g = editor.geometry()
            return (g.width, g.height)

        # The window may be mapped before it takes its final size.
        try:
            plimharness.wait_until(lambda: size() == EDITOR_SIZE, 10, "the editor's size")
        except plimharness.HarnessError:
            pass
        self.assertEqual(size(), EDITOR_SIZE)

        # The window is on screen and drawn: the editor's light grey shows in
        # the band above the picture, left of the maker logo.
        def drawn():
            shot = editor.screenshot("window.png")
            return shot if plimharness.pixel(shot, 3, 3) == BACKGROUND else None

        shot = plimharness.wait_until(drawn, 30, "the window to be drawn", interval=0.5)
        self.assertEqual(plimharness.image_size(shot), EDITOR_SIZE)
        self.harness.screenshot("screen.png")

        editor.focus(3, 3)
        editor.key("Escape")
        self.assertEqual(editor.wait_exit(30), 0, editor.output())
        self.assertEqual(self.harness.find_windows(TITLE), [])

    def test_second_launch_quits_and_leaves_one_window(self):
        first = self.start_editor("first")
        second = self.harness.launch(ARGS.app, env=self.env, name="second")
        self.assertEqual(second.wait_exit(60), 0, second.output())

        self.assertTrue(first.running(), first.output())
        self.assertEqual(self.harness.find_windows(TITLE), [first.window])

        # The first one still answers: Escape ends it.
        first.focus(3, 3)
        first.key("Escape")
        self.assertEqual(first.wait_exit(30), 0, first.output())

    def test_quit_writes_the_settings_file_afresh_whatever_it_held(self):
        # A compressed bomb in JUCE's settings format: "CPRP", then zlib data holding
        # one key whose value is 256 MB of one letter.
        settings = self.harness.path("settings")
        os.makedirs(settings, exist_ok=True)
        path = os.path.join(settings, "Tovu.conf")
        packer = zlib.compressobj(9)
        with open(path, "wb") as f:
            f.write(b"CPRP")
            f.write(packer.compress(struct.pack("<i", 1) + b"bomb\0"))
            chunk = b"a" * (1 << 20)
            for _ in range(256):
                f.write(packer.compress(chunk))
            f.write(packer.compress(b"\0") + packer.flush())
        self.assertLess(os.path.getsize(path), 1 << 20)

        editor = self.start_editor("editor")
        plimharness.wait_until(lambda: plimharness.pixel(editor.screenshot("window.png"), 3, 3)
                               == BACKGROUND, 30, "the window to be drawn", interval=0.5)
        editor.focus(3, 3)
        editor.key("Escape")
        self.assertEqual(editor.wait_exit(30), 0, editor.output())

        with open(path, "rb") as f:
            data = f.read()
        self.assertLess(len(data), 8192)
        self.assertEqual(data[:4], b"CPRP")
        body = zlib.decompress(data[4:])
        count = struct.unpack("<i", body[:4])[0]
        self.assertEqual(count, 1)
        self.assertEqual(body[4:].split(b"\0")[0], b"modes")
        self.assertEqual(sorted(os.listdir(settings)), ["Tovu.conf"])

    def test_end_of_session_quits_cleanly(self):
        # With no upload running the editor ends at once, as after Escape: its settings
        # written, its pipe taken away, exit code 0.
        settings = os.path.join(self.harness.path("settings"), "Tovu.conf")
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                if os.path.exists(settings):
                    os.remove(settings)
                editor = self.start_editor(number.name)
                plimharness.wait_until(lambda: [p for p in instance_files(self.harness, ".pipe")
                                                if os.path.exists(p)], 30, "the editor's pipe")
                os.kill(editor.pid, number)
                self.assertEqual(editor.wait_exit(30), 0, editor.output())
                self.assertTrue(os.path.exists(settings), editor.output())
                self.assertEqual([p for p in instance_files(self.harness, ".pipe")
                                  if os.path.exists(p)], [])
                self.assertFalse(editor_instance_running(self.harness))


if __name__ == "__main__":
    ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
