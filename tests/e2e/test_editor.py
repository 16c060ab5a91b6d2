"""The editor used as a person uses it, in a real X session with an emulated
Quilla 4 mini: the model it finds at start, selecting joystick up and choosing
pitch bend with real clicks, sending, the transfer the controller received (read
from the traffic log with the harness's own decoder), and Escape ending the
program with the edit kept in the settings file; an edit neither sent nor saved
makes Escape ask first."""

import os
import shutil
import sys
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402

TITLE = "Quilla mini Plim V1.03"
BACKGROUND = (0xEE, 0xEE, 0xEE)
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")

# Where things are in the editor window (window-relative pixels).
KEYS = (247, 111, 675, 174)          # keyboard picture: x, y, width, height
BLACK_KEY_ROW = 50                   # a row through the black keys, inside the picture
JOYSTICK_UP = (138, 123)
MSG_TYPE_BOX = (220, 370)            # message-type box, 22 high, bottom at 381
MODEL_BOX = (878, 27)                # model box, bottom at 38
MODEL_BOX_AREA = (803, 16, 150, 22)
SEND_DATA = (616, 412)
POPUP_ITEM_HEIGHT = 20
QUIT_QUESTION = "Unsaved Changes"

ARGS = None


def row_pixels(png, x, y, width):
    """The (r, g, b) pixels of one row segment of an image."""
    out = plimharness.subprocess.run(
        ["convert", png, "-background", "#c8c8c8", "-flatten", "-crop", f"{width}x1+{x}+{y}",
         "+repage", "-depth", "8", "rgb:-"],
        check=True, capture_output=True, timeout=60).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out), 3)]


class Region(bytes):
    """The RGB bytes of part of a screenshot, compared as a person sees them: two regions
    are equal when no channel of any pixel differs by more than a few levels. The edges of
    rounded boxes are blended with what lay under them, and that blend differs by a few
    levels with the order of earlier repaints (seen: 233 against 238 in one corner pixel);
    a change of text, colour or focus ring differs by far more."""

    TOLERANCE = 16

    def __eq__(self, other):
        return len(self) == len(other) and all(
            abs(a - b) <= self.TOLERANCE for a, b in zip(self, other))

    def __ne__(self, other):
        return not self == other

    __hash__ = bytes.__hash__


def region_bytes(png, area):
    x, y, w, h = area
    return Region(plimharness.subprocess.run(
        ["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
        check=True, capture_output=True, timeout=60).stdout)


def dark_runs(pixels):
    """How many separate runs of dark pixels a row has: the black keys it crosses."""
    runs, inside = 0, False
    for r, g, b in pixels:
        dark = (r + g + b) / 3 < 90
        if dark and not inside:
            runs += 1
        inside = dark
    return runs


def black_keys_of_asset(name):
    return dark_runs(row_pixels(os.path.join(ASSETS, name), 0, BLACK_KEY_ROW, KEYS[2]))


def read_settings(path):
    """The "modes" XML out of the editor's settings file: JUCE's compressed
    properties format, a 4-byte magic number and then zlib data holding
    (count, then key and value as zero-terminated strings)."""
    with open(path, "rb") as f:
        data = f.read()
    body = zlib.decompress(data[4:])
    count = int.from_bytes(body[:4], "little")
    fields = body[4:].split(b"\0")
    properties = {fields[2 * i].decode(): fields[2 * i + 1].decode() for i in range(count)}
    return ElementTree.fromstring(properties["modes"])


class DrivesTheEditor:
    """What the editor's end-to-end tests do with it: start it, pick in its lists, wait
    for it to be drawn, and send with its Send Data button."""

    def screenshot(self, name):
        return self.editor.screenshot(name)

    def choose_in_popup(self, box, index):
        """Opens a drop-down list with a click and clicks its item `index` (from 0)
        in the list that opens below it."""
        self.editor.click(*box)
        # A list ignores clicks in the first moments after it opened.
        plimharness.time.sleep(0.6)
        top = box[1] + 11 + 1  # the list opens just below the 22-pixel box
        self.editor.click(box[0], top + POPUP_ITEM_HEIGHT * index + POPUP_ITEM_HEIGHT // 2)
        # Under Xvfb the place where the list was is drawn again only once the
        # pointer moves over the window: move it to an empty spot.
        self.harness.xdotool("mousemove", "--window", self.editor.window, "--sync", "700", "20")

    def wait_drawn(self, name, check, what, timeout=20):
        def ready():
            # Under Xvfb a window is drawn again only once the pointer moves over it: nudge
            # it within the empty spot that choose_in_popup leaves it on.
            nudge = int(plimharness.time.monotonic() * 10) % 2
            self.harness.xdotool("mousemove", "--window", self.editor.window, "--sync",
                                 "700", str(20 + nudge))
            shot = self.screenshot(name)
            return shot if check(shot) else None
        return plimharness.wait_until(ready, timeout, what, interval=0.3)

    def start_editor(self):
        self.editor = self.harness.launch(ARGS.app, env=self.env, name="editor")
        self.editor.wait_window(TITLE)
        plimharness.wait_until(lambda: (self.editor.geometry().width,
                                        self.editor.geometry().height) == (979, 434),
                               20, "the editor's size")

    def answer_quit_question(self, quit_anyway):
        """Waits for the question Escape asks about unsaved changes and answers it:
        a click on "Quit Anyway", or Escape for "Go Back"."""
        asked = plimharness.wait_until(lambda: self.harness.find_windows(QUIT_QUESTION), 20,
                                       f"the {QUIT_QUESTION!r} question")
        box = self.harness.window_geometry(asked[0])
        if quit_anyway:
            # "Quit Anyway" is the first of the two buttons centred at the bottom (28
            # high, ending at 95 % of the height): left of the middle.
            x, y = box.width // 2 - 20, int(box.height * 0.95) - 14
            self.harness.xdotool("mousemove", "--window", asked[0], "--sync", str(x), str(y))
            self.harness.xdotool("click", "1")
        else:
            self.harness.xdotool("mousemove", "--window", asked[0], "--sync",
                                 str(box.width // 2), str(box.height // 3))
            self.harness.xdotool("key", "Escape")
            plimharness.wait_until(lambda: not self.harness.find_windows(QUIT_QUESTION), 20,
                                   "the question to close")

    def press_send_data(self):
        """Clicks Send Data and dismisses the box it shows."""
        self.editor.click(*SEND_DATA)
        done = plimharness.wait_until(lambda: self.harness.find_windows("Send Mapping", True), 20,
                                      'the "Send Mapping" box')
        # Dismiss the box with a click on its button (the pointer's window gets the keys).
        box = self.harness.window_geometry(done[0])
        self.harness.xdotool("mousemove", "--window", done[0], "--sync", str(box.width // 2),
                             str(box.height - 38))
        self.harness.xdotool("key", "Return")
        plimharness.wait_until(lambda: not self.harness.find_windows("Send Mapping"), 20,
                               'the "Send Mapping" box to close')


class EditorEndToEnd(DrivesTheEditor, unittest.TestCase):
    def setUp(self):
        self.harness = plimharness.Harness(ARGS.workdir, display=ARGS.display)
        self.harness.__enter__()
        self.addCleanup(self.harness.close)
        self.log = self.harness.path("midi.log")
        self.settings = self.harness.path("settings")
        self.env = {"PLIM_MIDI_LOG": self.log, "PLIM_VIRTUAL_DEVICES": "Quilla 4 mini",
                    "PLIM_SETTINGS_DIR": self.settings}

    def quit_and_read_joystick_up(self):
        """Escape ends the editor; returns joystick up's node of the User
        Defined map as the settings file holds it, and the modes."""
        self.editor.focus(3, 3)
        self.editor.key("Escape")
        self.assertEqual(self.editor.wait_exit(30), 0, self.editor.output())
        modes = read_settings(os.path.join(self.settings, "Tovu.conf"))
        user = [m for m in modes.iter("map") if m.get("mode") == "User Defined"]
        self.assertEqual(len(user), 1)
        up = [c for c in user[0].iter("control") if c.get("id") == "3"]
        self.assertEqual(len(up), 1)
        return up[0], modes

    def test_edit_send_and_keep(self):
        self.start_editor()

        # The emulated Quilla 4 mini was found at start: the 4-octave picture.
        four, three = black_keys_of_asset("kbd4.png"), black_keys_of_asset("kbd3.png")
        self.assertNotEqual(four, three)

        def keys_of(shot):
            return dark_runs(row_pixels(shot, KEYS[0], KEYS[1] + BLACK_KEY_ROW, KEYS[2]))

        start = self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND
                                and keys_of(s) in (three, four), "the editor to be drawn")
        self.assertEqual(keys_of(start), four)
        model_at_start = region_bytes(start, MODEL_BOX_AREA)

        # The model box says "Quilla 4 mini": it looks exactly as it does after
        # the user picks that model, and not as after picking the other one.
        self.choose_in_popup(MODEL_BOX, 0)
        three_shot = self.wait_drawn("model3.png", lambda s: keys_of(s) == three,
                                     "the 3-octave picture")
        self.assertNotEqual(region_bytes(three_shot, MODEL_BOX_AREA), model_at_start)
        self.choose_in_popup(MODEL_BOX, 1)
        # The list fades out over the box for a moment after the pick: wait for it to go.
        four_shot = self.wait_drawn(
            "model4.png", lambda s: keys_of(s) == four
            and region_bytes(s, MODEL_BOX_AREA) == model_at_start,
            "the 4-octave picture again, with the box as at start")
        self.assertEqual(region_bytes(four_shot, MODEL_BOX_AREA), model_at_start)

        # Joystick up, then "2) Pitch Bend" in the message-type box.
        self.editor.click(*JOYSTICK_UP)
        self.choose_in_popup(MSG_TYPE_BOX, 1)
        edited = self.wait_drawn(
            "edited.png",
            lambda s: region_bytes(s, (165, 359, 110, 22)) != region_bytes(start, (165, 359, 110, 22))
            and plimharness.pixel(s, 240, 395) == BACKGROUND,
            "the message-type box to show the choice and its list to close")
        if os.environ.get("PLIM_UPDATE_SCREENSHOT") == "1":
            shutil.copyfile(edited, os.path.join(DOCS, "screenshot.png"))

        self.press_send_data()

        transfers = plimharness.decode_mapping_transfers(self.harness.traffic(self.log),
                                                         port="Quilla 4 mini")
        self.assertEqual(len(transfers), 1)
        transfer = transfers[0]
        self.assertEqual(transfer.pid, 109)
        self.assertEqual(transfer.block[5], 0xE0)   # joystick up and down: pitch bend
        self.assertEqual(transfer.block[0], 0xE0)   # left and right kept theirs
        self.assertEqual(transfer.block[10], 0xB0)  # the buttons kept control change

        up, modes = self.quit_and_read_joystick_up()
        self.assertEqual(modes.get("pid"), "109")
        self.assertEqual(up.get("type"), "pitch")

    def test_escape_asks_before_an_edit_is_lost(self):
        self.log = self.harness.path("escape.log")  # a log of its own: logs are appended to
        if os.path.exists(self.log):
            os.remove(self.log)
        self.env["PLIM_MIDI_LOG"] = self.log
        self.start_editor()
        msg_type_area = (165, 359, 110, 22)
        start = self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                                "the editor to be drawn")
        self.editor.click(*JOYSTICK_UP)
        self.choose_in_popup(MSG_TYPE_BOX, 1)
        edited = self.wait_drawn(
            "edited.png", lambda s: region_bytes(s, msg_type_area) != region_bytes(
                start, msg_type_area) and plimharness.pixel(s, 240, 395) == BACKGROUND,
            "the choice to show and the list to close")

        # Go Back: the editor stays, with the edit.
        self.editor.focus(3, 3)
        self.editor.key("Escape")
        self.answer_quit_question(quit_anyway=False)
        self.assertTrue(self.editor.running(), self.editor.output())
        self.assertEqual(self.harness.find_windows(TITLE), [self.editor.window])
        self.wait_drawn("back.png", lambda s: region_bytes(s, msg_type_area) ==
                        region_bytes(edited, msg_type_area), "the editor after Go Back")

        # Quit Anyway: the program ends, and the settings file holds the edit.
        self.editor.focus(3, 3)
        self.editor.key("Escape")
        self.answer_quit_question(quit_anyway=True)
        self.assertEqual(self.editor.wait_exit(30), 0, self.editor.output())
        modes = read_settings(os.path.join(self.settings, "Tovu.conf"))
        user = [m for m in modes.iter("map") if m.get("mode") == "User Defined"]
        up = [c for c in user[0].iter("control") if c.get("id") == "3"]
        self.assertEqual(up[0].get("type"), "pitch")
        self.assertEqual(plimharness.decode_mapping_transfers(self.harness.traffic(self.log)), [],
                         "nothing was sent")

    def test_reset_key_after_an_edit(self):
        self.start_editor()
        msg_type_area = (165, 359, 110, 22)
        self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                        "the editor to be drawn")
        self.editor.click(*JOYSTICK_UP)
        self.harness.xdotool("mousemove", "--window", self.editor.window, "--sync", "700", "20")
        selected = self.wait_drawn("selected.png", lambda s: region_bytes(s, msg_type_area) !=
                                   region_bytes(self.harness.path("start.png"), msg_type_area),
                                   "the boxes to fill")
        self.choose_in_popup(MSG_TYPE_BOX, 1)
        self.wait_drawn("edited.png", lambda s: region_bytes(s, msg_type_area) !=
                        region_bytes(selected, msg_type_area), "the choice to show")

        # R, typed right after using the box, resets the map: the box shows
        # control change again, as right after the selection.
        self.editor.key("r")
        self.wait_drawn("reset.png", lambda s: region_bytes(s, msg_type_area) ==
                        region_bytes(selected, msg_type_area), "the reset to show")

        up, _ = self.quit_and_read_joystick_up()
        self.assertEqual(up.get("type"), "cc")


if __name__ == "__main__":
    ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
