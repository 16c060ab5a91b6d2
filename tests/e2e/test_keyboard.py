"""The editor and its firmware upgrader used with the keyboard alone, in a real X session:
real key presses sent with xdotool and no pointer at all (the pointer is parked in a
corner, off every window). Each new window gets the keyboard focus as a window manager
gives it (xdotool windowfocus, there being no window manager under Xvfb).

From the first control of the picture: select joystick up, Tab to the Channel box (whose
list opens with space and closes with Escape, the editor staying), set channel 5 with the
arrows, Tab to Send Data and press it: the traffic log shows the block with channel 5.
An edit then makes Escape ask "Unsaved Changes", where Return goes back. Then the
firmware upgrader, step by step with Return, to the upload of an image from a file typed
into the file chooser; at the end Escape, Tab and Return quit anyway."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402
from test_firmware_upgrade import IMAGE, UPGRADE_PORT, decode_upload, frames_sent  # noqa: E402

EDITOR_TITLE = "Quilla mini Plim V1.03"
JOYSTICK_UP_RECORD = 5   # where joystick up's record starts in the block: status, channel

ARGS = None


class KeyboardOnly(unittest.TestCase):
    def setUp(self):
        self.harness = plimharness.Harness(ARGS.workdir, display=ARGS.display)
        self.harness.__enter__()
        self.addCleanup(self.harness.close)
        self.addCleanup(lambda: self.harness.screenshot(f"end-{self._testMethodName}.png"))
        self.log = self.harness.path("midi-keyboard.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.image = self.harness.path("quilla_3_mini_v2.bin")  # a name the Quilla 3 mini takes
        with open(self.image, "wb") as f:
            f.write(IMAGE)
        # No firmware server answers (a closed port here): the wizard says so and goes on
        # with a file.
        self.env = {"PLIM_MIDI_LOG": self.log, "PLIM_VIRTUAL_DEVICES": "Quilla 3 mini",
                    "PLIM_FIRMWARE_SERVER": "http://127.0.0.1:9/"}
        # No pointer: it waits in the screen's corner, where no window lies.
        self.harness.xdotool("mousemove", "--sync", "0", "0")

    # -- windows and keys --------------------------------------------------------------
    def shown(self, title):
        return self.harness.find_windows(title, shown_only=True)

    def focus(self, title, timeout=30):
        """Waits for the newest window titled `title` and gives it the keyboard focus."""
        window = plimharness.wait_until(lambda: self.shown(title), timeout,
                                        f"the window {title!r}")[-1]
        return self.focus_window(window)

    def focus_window(self, window):
        self.harness.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)  # the program takes the focus in before the first key
        return window

    def keys(self, *keys):
        self.harness.xdotool("key", "--delay", "120", *keys)
        time.sleep(0.2)

    def gone(self, title, timeout=30):
        plimharness.wait_until(lambda: not self.shown(title), timeout,
                               f"the window {title!r} to close")

    def title_of(self, window):
        return self.harness.xdotool("getwindowname", window).strip()

    def transfers(self):
        return plimharness.decode_mapping_transfers(self.harness.traffic(self.log),
                                                    port="Quilla 3 mini")

    # -- the test ------------------------------------------------------------------------
    def test_editor_and_upgrader_without_a_mouse(self):
        editor = self.harness.launch(ARGS.app, env=self.env, name="editor")
        editor.wait_window(EDITOR_TITLE)
        self.focus(EDITOR_TITLE)
        self.harness.screenshot("keyboard-start.png")

        # Joystick up has the focus: Return selects it; nine Tabs reach the Channel box
        # (the picture's other seven controls, then Msg Type).
        self.keys("Return", *["Tab"] * 9)
        # Space opens its list; Escape closes only the list.
        self.keys("space")
        menu = plimharness.wait_until(lambda: self.shown("menu"), 10, "the channel list")
        self.harness.screenshot("keyboard-list.png")
        self.keys("Escape")
        plimharness.wait_until(lambda: not [w for w in menu if w in self.shown("menu")], 10,
                               "the list to close")
        time.sleep(0.5)
        self.assertTrue(editor.running(), editor.output())
        self.assertEqual(self.shown("Unsaved Changes"), [], "Escape closed only the list")

        # Four times Down: channel 1 becomes 5. Four Tabs on: MIDI Message, Firmware
        # Upgrade, Connect, Send Data; space presses it.
        self.keys(*["Down"] * 4)
        self.harness.screenshot("keyboard-channel.png")
        self.keys(*["Tab"] * 4, "space")
        self.focus("Send Mapping")
        self.keys("Return")
        self.gone("Send Mapping")
        transfers = plimharness.wait_until(self.transfers, 10, "the mapping in the traffic log")
        self.assertEqual(len(transfers), 1)
        record = transfers[0].block[JOYSTICK_UP_RECORD:JOYSTICK_UP_RECORD + 2]
        self.assertEqual(record[0], 0xB0, "control change")
        self.assertEqual(record[1] & 0x0F, 4, "channel 5")

        # Back to the Channel box (Shift+Tab four times), one Up: an edit not sent. Escape
        # asks; Return goes back, the editor stays.
        self.focus(EDITOR_TITLE)
        self.keys(*["shift+Tab"] * 4, "Up", "Escape")
        self.focus("Unsaved Changes")
        self.harness.screenshot("keyboard-unsaved.png")
        self.keys("Return")
        self.gone("Unsaved Changes")
        time.sleep(0.5)
        self.assertTrue(editor.running(), "Return went back: " + editor.output())

        # Two Tabs on from the Channel box: Firmware Upgrade. The hub warning's OK, then
        # the wizard: M for a file, and each step with Return where the focus goes on.
        self.focus(EDITOR_TITLE)
        self.keys("Tab", "Tab", "space")
        self.focus("Firmware Upgrader about to start")
        self.keys("Return")
        wizard = self.focus("Firmware Upgrade")
        self.keys("m")
        plimharness.wait_until(lambda: self.title_of(wizard) == "Firmware Upgrade [M]", 10,
                               "file mode")
        self.harness.screenshot("keyboard-wizard.png")

        self.keys("Return")                                    # Connect
        self.focus("Choose Your Korvo Device")
        self.keys("Return")                                    # OK: the only port
        plimharness.wait_until(
            lambda: self.title_of(wizard).endswith(": Quilla 3 mini"), 10,
            "the product's name in the title")

        self.focus_window(wizard)
        self.keys("Return")                                    # Erase
        request = bytes.fromhex("F0 1D 03 00 6C 00 7F 7F F7")
        plimharness.wait_until(
            lambda: any(r.data == request for r in self.harness.traffic(self.log)), 10,
            "the upgrade-mode request")

        self.focus_window(wizard)
        self.keys("Return")                                    # Activate
        self.focus("Choose Your Korvo Device")
        self.keys("Down", "Return")                            # the upgrade port

        self.focus_window(wizard)
        self.keys("Return")                                    # Select Version
        self.focus("Firmware Server")                          # no server: said first
        self.keys("Return")
        self.focus("Choose The Firmware File")
        self.harness.screenshot("keyboard-chooser.png")
        self.harness.xdotool("type", "--delay", "20", self.image)
        self.keys("Return")                                    # one Return chooses it
        self.gone("Choose The Firmware File")
        time.sleep(0.5)
        self.assertEqual(self.shown("Load File"), [], "the image was taken")

        self.focus_window(wizard)
        self.keys("Return")                                    # Upgrade
        self.focus("Firmware Upgrade Success", timeout=60)
        self.keys("Return")
        self.gone("Firmware Upgrade Success")

        records = self.harness.traffic(self.log)
        commands, blocks = decode_upload(frames_sent(records, UPGRADE_PORT))
        self.assertEqual(commands, [0x7F, 0x00] + [0x01] * len(blocks) + [0x02])
        self.assertEqual(b"".join(blocks)[:len(IMAGE)], IMAGE)

        # Escape closes the wizard; in the editor, Escape asks again (the edit is still
        # not sent): Tab to Quit Anyway and Return quit.
        self.focus_window(wizard)
        self.keys("Escape")
        plimharness.wait_until(lambda: wizard not in self.harness.shown_windows(), 30,
                               "the wizard to close")
        self.focus(EDITOR_TITLE)
        self.keys("Escape")
        self.focus("Unsaved Changes")
        self.keys("Tab", "Return")
        self.assertEqual(editor.wait_exit(30), 0, editor.output())


if __name__ == "__main__":
    ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
