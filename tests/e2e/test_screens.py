"""The editor on screens of every kind, in a real X session: drawn at 2x where the
desktop's scale is only Xft.dpi (the keyboard picture from its 2x artwork, pixel for
pixel), zoomed with Ctrl+= / Ctrl+- / Ctrl+0 and its right-click menu, the zoom kept
in the settings file for the next run, and never larger than the screen."""

import os
import struct
import subprocess
import sys
import unittest
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402

TITLE = "Quilla mini Plim V1.03"
EDITOR_SIZE = (979, 434)
BACKGROUND = (0xEE, 0xEE, 0xEE)
BACKDROP = (0xC8, 0xC8, 0xC8)
# Where the keyboard picture lies in the window at 1x, and its size.
KEYBOARD = (247, 111, 675, 174)
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
ARGS = None


def stored_properties(path):
    """The keys and values of the editor's settings file (JUCE's compressed properties:
    "CPRP", then zlib data holding the count and each key and value, zero-terminated)."""
    with open(path, "rb") as f:
        data = f.read()
    body = zlib.decompress(data[4:])
    count = struct.unpack("<i", body[:4])[0]
    fields = body[4:].split(b"\0")
    return {fields[2 * i].decode(): fields[2 * i + 1].decode() for i in range(count)}


def distance(a, b):
    """The root-mean-square difference of two images of one size, 0 (same) to 1
    (ImageMagick's compare)."""
    result = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True,
                            text=True, timeout=60)
    return float(result.stderr.split("(")[1].split(")")[0])


class Screens(unittest.TestCase):
    def setUp(self):
        # Each test starts without a stored zoom; its runs share their settings file.
        self.settings = os.path.join(os.path.abspath(ARGS.workdir), self._testMethodName)

    def open_session(self, screen, xft_dpi=None):
        """An X session with one screen of that size, and Xft.dpi in its resources."""
        harness = plimharness.Harness(ARGS.workdir, screen=screen, xvfb_args=["-noreset"])
        harness.__enter__()
        self.addCleanup(harness.close)
        if xft_dpi is not None:
            subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {xft_dpi}\n",
                           text=True, env=harness.environment(), check=True, timeout=60)
        return harness

    def start_editor(self, harness, name):
        app = harness.launch(ARGS.app, env={"PLIM_VIRTUAL_DEVICES": "Quilla 3 mini",
                                            "PLIM_SETTINGS_DIR": self.settings}, name=name)
        app.wait_window(TITLE)
        return app

    @staticmethod
    def size(app):
        g = app.geometry()
        return (g.width, g.height)

    def wait_size(self, app, percent, scale=1):
        """Waits until the window is the editor's size at that zoom and desktop scale."""
        factor = percent / 100 * scale
        want = (EDITOR_SIZE[0] * factor, EDITOR_SIZE[1] * factor)

        def near():
            w, h = self.size(app)
            return abs(w - want[0]) <= 1 and abs(h - want[1]) <= 1

        try:
            plimharness.wait_until(near, 10, f"the window at {percent} %")
        except plimharness.HarnessError:
            pass
        self.assertTrue(near(), f"window {self.size(app)}, wanted about {want} ({percent} %)")

    @staticmethod
    def foot(app, name):
        """The window's lowest 33 units across its width: the command buttons and the
        status line between them."""
        shot = app.screenshot(name)
        width, height = plimharness.image_size(shot)
        foot = shot[:-len(".png")] + "-foot.png"
        rows = round(33 * height / EDITOR_SIZE[1])
        subprocess.run(["convert", shot, "-crop", f"{width}x{rows}+0+{height - rows}", "+repage",
                        foot], check=True, timeout=60)
        return foot

    def wait_drawn(self, app, x, y, name):
        def drawn():
            shot = app.screenshot(name)
            return shot if plimharness.pixel(shot, x, y) == BACKGROUND else None

        return plimharness.wait_until(drawn, 30, "the window to be drawn", interval=0.5)

    def quit(self, app):
        app.focus(6, 6)
        app.key("Escape")
        self.assertEqual(app.wait_exit(30), 0, app.output())

    def test_xft_dpi_alone_draws_the_editor_and_its_pictures_at_2x(self):
        harness = self.open_session("2560x1600x24", xft_dpi=192)
        editor = self.start_editor(harness, "editor")
        self.wait_size(editor, 100, scale=2)
        shot = self.wait_drawn(editor, 6, 6, "window-2x.png")

        # Everything twice as large: the band above the backdrop reaches y = 99, where at
        # 1x the backdrop (from y = 50) would show.
        self.assertEqual(plimharness.pixel(shot, 200, 90), BACKGROUND)
        self.assertEqual(plimharness.pixel(shot, 200, 120), BACKDROP)

        # The keyboard picture is drawn from the 2x artwork (inside its rounded body): far
        # nearer to it than the 1x picture blown up is, which differs along every key's edge.
        # (The editor's key widget lies over the picture: the black keys are a shade lighter.)
        x, y, w, h = (2 * v for v in KEYBOARD)
        inner = f"{w - 40}x{h - 40}+20+20"
        on_screen = harness.path("keyboard-on-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-crop", inner,
                        "+repage", "-alpha", "off", on_screen], check=True, timeout=60)
        artwork = harness.path("keyboard-2x.png")
        subprocess.run(["convert", os.path.join(ASSETS, "kbd3@2x.png"), "-background", "white",
                        "-flatten", "-crop", inner, "+repage", "-alpha", "off", artwork],
                       check=True, timeout=60)
        blown_up = harness.path("keyboard-1x-blown-up.png")
        subprocess.run(["convert", os.path.join(ASSETS, "kbd3.png"), "-filter", "triangle",
                        "-resize", "200%", "-background", "white", "-flatten", "-crop", inner,
                        "+repage", "-alpha", "off", blown_up], check=True, timeout=60)
        sharp = distance(on_screen, artwork)
        self.assertLess(sharp, distance(on_screen, blown_up) / 2)
        self.assertLess(sharp, distance(artwork, blown_up) / 2)

        self.quit(editor)

    def test_zoom_keys_and_menu_kept_for_the_next_run_and_fitted_to_the_screen(self):
        harness = self.open_session("1920x1080x24")
        editor = self.start_editor(harness, "first")
        self.wait_size(editor, 100)
        self.wait_drawn(editor, 3, 3, "window-100.png")
        editor.focus(6, 6)

        # Up one step at a time.
        for key, percent in [("ctrl+equal", 125), ("ctrl+equal", 150)]:
            with self.subTest(key=key, percent=percent):
                editor.key(key)
                self.wait_size(editor, percent)
        # 200 % (1958 wide) has no room on 1920: it stays at 150 %, and the status line
        # (between the buttons along the window's foot) says why.
        before = self.foot(editor, "foot-150.png")
        editor.key("ctrl+equal")
        plimharness.wait_until(lambda: distance(self.foot(editor, "foot-refused.png"), before)
                               > 0.01, 10, "the status line to say 200 % does not fit")
        self.wait_size(editor, 150)
        for key, percent in [("ctrl+minus", 125), ("ctrl+0", 100), ("ctrl+plus", 125)]:
            with self.subTest(key=key, percent=percent):
                editor.key(key)
                self.wait_size(editor, percent)
        g = editor.geometry()
        self.assertGreaterEqual(g.x, 0)
        self.assertLessEqual(g.x + g.width, 1920)
        self.assertGreaterEqual(g.y, 0)
        self.assertLessEqual(g.y + g.height, 1080)

        # The right-click menu on the editor's background: Zoom, 100 % to 200 %.
        editor.click(6, 6, button=3)
        plimharness.time.sleep(0.6)
        editor.key("Down", "Down", "Down", "Return")
        self.wait_size(editor, 150)
        self.wait_drawn(editor, 5, 5, "window-150.png")

        self.quit(editor)
        properties = stored_properties(os.path.join(self.settings, "Tovu.conf"))
        self.assertEqual(properties.get("zoom"), "150")
        self.assertIn("modes", properties)

        # The next run starts at 150 %.
        again = self.start_editor(harness, "again")
        self.wait_size(again, 150)
        again.focus(6, 6)
        again.key("ctrl+0")
        self.wait_size(again, 100)
        again.key("ctrl+equal", "ctrl+equal")
        self.wait_size(again, 150)
        self.quit(again)
        harness.close()

        # On a smaller screen the stored 150 % does not fit: the largest step that does.
        small = self.open_session("1280x800x24")
        editor = self.start_editor(small, "small")
        self.wait_size(editor, 125)
        g = editor.geometry()
        self.assertGreaterEqual(g.x, 0)
        self.assertGreaterEqual(g.y, 0)
        self.assertLessEqual(g.x + g.width, 1280)
        self.assertLessEqual(g.y + g.height, 800)
        self.quit(editor)

    def test_a_screen_too_small_even_at_100_percent_shrinks_the_window_onto_it(self):
        # A 1920 x 1080 screen at 2x is 960 x 540 in the desktop's units: narrower than the
        # editor. The window is shrunk to fit, title bar and close button on the screen.
        harness = self.open_session("1920x1080x24", xft_dpi=192)
        editor = self.start_editor(harness, "editor")
        plimharness.wait_until(lambda: self.size(editor)[0] <= 1920 - 8, 10,
                               "the window to fit the screen")
        g = editor.geometry()
        self.assertGreater(g.width, 1700)
        self.assertGreaterEqual(g.x, 0)
        self.assertGreaterEqual(g.y, 0)
        self.assertLessEqual(g.x + g.width, 1920)
        self.assertLessEqual(g.y + g.height, 1080)
        self.assertAlmostEqual(g.width / g.height, EDITOR_SIZE[0] / EDITOR_SIZE[1], delta=0.01)
        self.quit(editor)


if __name__ == "__main__":
    ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
