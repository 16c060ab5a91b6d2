"""The editor following the user and the hardware, driven with real clicks and
keys in an X session and with PLIM_VIRTUAL_SCRIPT playing the controller: a
controller plugged in after start receives Send Data without Connect; a control
change from it selects joystick up and the boxes show that control's mapping; an
edit taken back with Ctrl+Z and redone with Ctrl+Y, each time followed by Send
Data. Transfers are read from the traffic log with the harness's own decoder."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402
from test_editor import BACKGROUND, JOYSTICK_UP, MSG_TYPE_BOX, region_bytes  # noqa: E402
import test_editor  # noqa: E402

# The text inside the attribute boxes, clear of their outlines (which a box that
# had its list open draws a shade lighter for a while).
MSG_TYPE_AREA = (169, 363, 80, 14)
BOXES_AREA = (169, 363, 600, 14)
# Where the message-type box writes its choice, clear of its arrow: light text on the
# box's dark face, nothing light while the box is empty.
MSG_TYPE_TEXT = (169, 363, 50, 14)
JOYSTICK_DOWN = (138, 175)


def shows_text(png, area):
    """Whether a box's area holds any light pixel: its text."""
    data = region_bytes(png, area)
    return any(min(data[i:i + 3]) > 160 for i in range(0, len(data), 3))


class EditorFollowsEndToEnd(test_editor.DrivesTheEditor, unittest.TestCase):
    def setUp(self):
        self.harness = plimharness.Harness(test_editor.ARGS.workdir, display=test_editor.ARGS.display)
        self.harness.__enter__()
        self.addCleanup(self.harness.close)
        # A log of its own, empty at the start: the log is appended to.
        self.log = self.harness.path(self._testMethodName + ".log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.env = {"PLIM_MIDI_LOG": self.log, "PLIM_VIRTUAL_DEVICES": "Quilla 4 mini",
                    "PLIM_SETTINGS_DIR": self.harness.path("settings")}

    def script(self, text):
        path = self.harness.path("devices.script")
        with open(path, "w") as f:
            f.write(text)
        self.env["PLIM_VIRTUAL_SCRIPT"] = path

    def send_and_read(self, count):
        """Send Data, dismiss the box; returns the transfers the log holds by then."""
        self.press_send_data()
        transfers = plimharness.wait_until(
            lambda: (lambda t: t if len(t) == count else None)(
                plimharness.decode_mapping_transfers(self.harness.traffic(self.log),
                                                     port="Quilla 4 mini")),
            20, f"{count} transfers in the traffic log")
        return transfers[-1]

    def test_controller_plugged_in_after_start_receives_send_data(self):
        self.env["PLIM_VIRTUAL_DEVICES"] = ""
        self.script('4000 plug "Quilla 4 mini"\n')
        self.start_editor()
        self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                        "the editor to be drawn")

        # However long the editor took to appear, the controller comes 4 s after its start
        # and is noticed within a poll of the port lists: until then Send Data says there is
        # no device and sends nothing, after it the controller receives the mapping.
        def sent():
            self.press_send_data()
            return plimharness.decode_mapping_transfers(self.harness.traffic(self.log),
                                                        port="Quilla 4 mini")

        transfers = plimharness.wait_until(sent, 30, "a transfer to the plugged-in controller",
                                           interval=0.5)
        self.assertEqual(len(transfers), 1)
        self.assertEqual(transfers[0].port, "Quilla 4 mini")
        self.assertEqual(transfers[0].pid, 109)  # the plugged-in model, taken as at start

    def test_control_change_from_the_controller_selects_its_control(self):
        self.script('4000 in "Quilla 4 mini" B0 01 40\n')
        self.start_editor()
        # Nothing is selected at start, so the boxes are empty until the message selects a
        # control; whether the editor was drawn before or after it came makes no difference.
        touched = self.wait_drawn("touched.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND
                                  and shows_text(s, MSG_TYPE_TEXT), "the boxes to fill")

        # The boxes show what they show after a click on joystick up (and not
        # what they show for joystick down, CC 2).
        self.editor.click(*JOYSTICK_DOWN)
        down = self.wait_drawn("down.png", lambda s: region_bytes(s, BOXES_AREA) !=
                               region_bytes(touched, BOXES_AREA), "joystick down's boxes")
        self.editor.click(*JOYSTICK_UP)
        self.wait_drawn("up.png", lambda s: region_bytes(s, BOXES_AREA) !=
                        region_bytes(down, BOXES_AREA), "joystick up's boxes")
        self.assertEqual(region_bytes(self.harness.path("up.png"), BOXES_AREA),
                         region_bytes(touched, BOXES_AREA))

        # The message arrived as "in" and nothing went back.
        records = plimharness.wait_until(lambda: self.harness.traffic(self.log), 10,
                                         "the traffic log")
        self.assertEqual([(r.direction, r.port, r.hex()) for r in records],
                         [("in", "Quilla 4 mini", "B0 01 40")])

    def test_undo_and_redo_reach_what_is_sent(self):
        self.start_editor()
        start = self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                                "the editor to be drawn")
        self.editor.click(*JOYSTICK_UP)
        selected = self.wait_drawn("selected.png", lambda s: region_bytes(s, MSG_TYPE_AREA) !=
                                   region_bytes(start, MSG_TYPE_AREA), "the boxes to fill")
        # "2) Pitch Bend" for joystick up (and down, which shares its status byte).
        self.choose_in_popup(MSG_TYPE_BOX, 1)
        edited = self.wait_drawn("edited.png", lambda s: region_bytes(s, MSG_TYPE_AREA) !=
                                 region_bytes(selected, MSG_TYPE_AREA), "the choice to show")

        self.editor.key("ctrl+z")
        self.wait_drawn("undone.png", lambda s: region_bytes(s, MSG_TYPE_AREA) ==
                        region_bytes(selected, MSG_TYPE_AREA), "the undo to show")
        before = self.send_and_read(1)
        self.assertEqual(before.pid, 109)
        self.assertEqual(before.block[5], 0xB0)  # control change, as before the edit
        self.assertEqual(before.block[7:9], bytes([0x02, 0x01]))

        # Send Data is no step of the history: Ctrl+Y redoes the edit itself.
        self.editor.click(*JOYSTICK_UP)
        self.editor.key("ctrl+y")
        self.wait_drawn("redone.png", lambda s: region_bytes(s, MSG_TYPE_AREA) ==
                        region_bytes(edited, MSG_TYPE_AREA), "the redo to show")
        after = self.send_and_read(2)
        self.assertEqual(after.block[5], 0xE0)
        self.assertEqual(before.block[:5], after.block[:5])
        self.assertEqual(before.block[10:], after.block[10:])


if __name__ == "__main__":
    test_editor.ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
