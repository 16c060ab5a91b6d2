"""The editor following the user and the hardware, driven with real clicks and
keys in an X session and with PLIM_VIRTUAL_SCRIPT playing the controller: a
controller plugged in after start receives Send Data without Connect; a control
change from it selects joystick up and the boxes show that control's mapping; an
edit taken back with Ctrl+Z and redone with Ctrl+Y, each time followed by Send
Data; a control change while a list is open leaves the pick to the control the
list was opened for; after the controller is swapped for the other model, Ctrl+Z
leaves the model alone. Transfers are read from the traffic log with the
harness's own decoder."""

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
JOYSTICK_LEFT = (112, 149)
# The status line beside the list of the message-type box, which covers its start.
STATUS_BESIDE_LIST = (280, 401, 176, 23)
# Late enough in the emulated controller's script for the test to have made its
# clicks first (each test checks that it did), early enough not to keep it waiting.
LATE_MS = 20000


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

    def assert_not_yet(self, what):
        """Fails plainly when the script's late event came before the clicks were done."""
        if any(r.direction == "in" for r in self.harness.traffic(self.log)):
            self.fail(f"the controller's message came before {what}: the machine is too slow "
                      f"for LATE_MS = {LATE_MS}")

    def test_control_change_while_a_list_is_open_leaves_the_pick_to_its_control(self):
        self.script(f'{LATE_MS} in "Quilla 4 mini" B0 01 40\n')
        self.start_editor()
        start = self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                                "the editor to be drawn")
        self.editor.click(*JOYSTICK_LEFT)
        left = self.wait_drawn("left.png", lambda s: region_bytes(s, MSG_TYPE_AREA) !=
                               region_bytes(start, MSG_TYPE_AREA), "the boxes to fill")
        # Joystick left's list (1) CC, 2) Pitch Bend) opens and stays open.
        self.editor.click(*MSG_TYPE_BOX)
        opened = self.wait_drawn("open.png", lambda s: plimharness.pixel(s, 240, 395) != BACKGROUND,
                                 "the list to open")
        self.assert_not_yet("the list was open")

        # Joystick up moves: shown in the status line, with the list still open.
        plimharness.wait_until(lambda: self.harness.traffic(self.log), 60,
                               "the controller's message")
        self.wait_drawn("touched.png", lambda s: region_bytes(s, STATUS_BESIDE_LIST) !=
                        region_bytes(opened, STATUS_BESIDE_LIST)
                        and plimharness.pixel(s, 240, 395) != BACKGROUND,
                        "the message in the status line, the list still open", timeout=60)

        # "1) CC" in the open list is joystick left's.
        self.editor.click(MSG_TYPE_BOX[0], MSG_TYPE_BOX[1] + 12 + test_editor.POPUP_ITEM_HEIGHT // 2)
        self.wait_drawn("picked.png", lambda s: region_bytes(s, MSG_TYPE_AREA) !=
                        region_bytes(left, MSG_TYPE_AREA)
                        and plimharness.pixel(s, 240, 395) == BACKGROUND,
                        "the pick to show and the list to close", timeout=60)
        transfer = self.send_and_read(1)
        self.assertEqual(transfer.block[0], 0xB0)  # joystick left and right: control change
        self.assertEqual(transfer.block[5], 0xB0)  # joystick up kept its own
        self.assertEqual(transfer.block[7:9], bytes([0x02, 0x01]))

    def test_after_a_controller_swap_undo_leaves_the_model_alone(self):
        self.script(f'{LATE_MS} unplug "Quilla 4 mini"\n{LATE_MS} plug "Quilla 3 mini"\n')
        self.start_editor()
        start = self.wait_drawn("start.png", lambda s: plimharness.pixel(s, 3, 3) == BACKGROUND,
                                "the editor to be drawn")
        self.editor.click(*JOYSTICK_UP)
        selected = self.wait_drawn("selected.png", lambda s: region_bytes(s, MSG_TYPE_AREA) !=
                                   region_bytes(start, MSG_TYPE_AREA), "the boxes to fill")
        self.choose_in_popup(MSG_TYPE_BOX, 1)
        # Sent at once, so the log shows the edit was made before the swap.
        edited = self.send_and_read(1)
        self.assertEqual((edited.port, edited.pid, edited.block[5]), ("Quilla 4 mini", 109, 0xE0))
        if edited.end_ms >= LATE_MS:
            self.fail(f"the edit was sent after the controller was swapped: the machine is too "
                      f"slow for LATE_MS = {LATE_MS}")

        # The Quilla 4 mini goes, a Quilla 3 mini comes: the editor takes it, and shows it.
        three = test_editor.black_keys_of_asset("kbd3.png")
        x, y, width, _ = test_editor.KEYS
        self.wait_drawn("swapped.png", lambda s: test_editor.dark_runs(test_editor.row_pixels(
            s, x, y + test_editor.BLACK_KEY_ROW, width)) == three, "the 3-octave picture",
            timeout=60)
        self.editor.click(*JOYSTICK_UP)
        self.editor.key("ctrl+z")
        self.wait_drawn("undone.png", lambda s: region_bytes(s, MSG_TYPE_AREA) ==
                        region_bytes(selected, MSG_TYPE_AREA), "the undo to show", timeout=60)
        transfers = []

        def sent():
            transfers[:] = plimharness.decode_mapping_transfers(self.harness.traffic(self.log))
            return transfers if len(transfers) == 2 else None

        self.press_send_data()
        plimharness.wait_until(sent, 20, "the second transfer in the traffic log")
        self.assertEqual((transfers[1].port, transfers[1].pid), ("Quilla 3 mini", 108))
        self.assertEqual(transfers[1].block[5], 0xB0)  # the edit is undone

if __name__ == "__main__":
    test_editor.ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
