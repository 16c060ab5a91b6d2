"""The firmware upgrade used as a person uses it, in a real X session: from the
editor's "Firmware Upgrade" button through the hub warning and the wizard's five
steps (Connect, Erase, Activate, Select Version, Upgrade) with real clicks,
against an emulated Quilla 3 mini and a local firmware server, to the success
box. Escape during the upload is refused and the upload goes on; the end of
the session (SIGTERM, Ctrl-C) during the upload lets it finish, then the wizard
sends its closing reset and the editor ends. The image the product received is
decoded from the traffic log by a decoder written here from the wire format
alone, and must equal the served image byte for byte."""

import os
import signal
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness  # noqa: E402
from test_window import instance_files  # noqa: E402

EDITOR_TITLE = "Quilla mini Plim V1.03"
FIRMWARE_UPGRADE_BUTTON = (112, 412)   # the editor's button at 65, 401, 94 x 23
FIRMWARE_UPGRADE_FACE = (70, 404)      # a point of its face, clear of its text
EDITOR_FACE = (3, 3)                   # the editor's light background
UPGRADE_PORT = "Korvo firmware upgrade"
SERVER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                             "firmware_server.py")
# Not a whole number of blocks, so the last block is a partial one.
IMAGE = bytes((i * 73 + (i >> 9) * 5 + 11) & 0xFF for i in range(4 * 512 + 300))

ARGS = None


# -- the upload as the wire carries it ----------------------------------------------------------

MARKER = bytes([0x8F, 0x7F, 0x7F])
PREAMBLE_AND_HEADER = bytes([0x55] * 10 + [0x1D, 0x03, 0x00, 0x49])


def frames_sent(records, port):
    """The frames sent to `port`: each is the bytes carried by the nibble messages
    (9F high low) that follow one marker (8F 7F 7F)."""
    frames = []
    for record in records:
        if record.direction != "out" or record.port != port:
            continue
        if record.data == MARKER:
            frames.append(bytearray())
        elif (len(record.data) == 3 and record.data[0] == 0x9F and record.data[1] < 16
              and record.data[2] < 16 and frames):
            frames[-1].append(record.data[1] << 4 | record.data[2])
        else:
            raise AssertionError(f"unexpected message to {port}: {record.hex()}")
    return [bytes(f) for f in frames]


def decode_upload(frames):
    """(commands in order, image blocks in order) from an upload's frames. A write is a
    17-byte header (command 01, block number, 00) followed by a frame of 512 data bytes
    and the sum of header and data."""
    commands, blocks = [], []
    i = 0
    while i < len(frames):
        frame = frames[i]
        if len(frame) != 17 or not frame.startswith(PREAMBLE_AND_HEADER):
            raise AssertionError(f"frame {i} is no command frame: {frame.hex()}")
        command = frame[14]
        commands.append(command)
        if command == 0x01:
            data = frames[i + 1]
            if len(data) != 513:
                raise AssertionError(f"write data frame of {len(data)} bytes")
            if frame[16] != 0 or (sum(frame) + sum(data[:512])) % 256 != data[512]:
                raise AssertionError(f"bad checksum in block {frame[15]}")
            if frame[15] != len(blocks) % 256:
                raise AssertionError(f"block {len(blocks)} numbered {frame[15]}")
            blocks.append(data[:512])
            i += 2
        else:
            if sum(frame[:16]) % 256 != frame[16]:
                raise AssertionError(f"bad checksum in command {command:02X}")
            i += 1
    return commands, blocks


def replies(records, port):
    return [r.data for r in records if r.direction == "in" and r.port == port]


# -- the test -----------------------------------------------------------------------------------

class FirmwareUpgrade(unittest.TestCase):
    def setUp(self):
        self.harness = plimharness.Harness(ARGS.workdir, display=ARGS.display)
        self.harness.__enter__()
        self.addCleanup(self.harness.close)
        # What the screen showed when the test ended, for a failure's post-mortem.
        self.addCleanup(lambda: self.harness.screenshot(f"end-{self._testMethodName}.png"))
        # Each test a log of its own: they share the working folder.
        self.log = self.harness.path(f"midi-{self._testMethodName}.log")
        if os.path.exists(self.log):
            os.remove(self.log)

        site = self.harness.path("site")
        os.makedirs(os.path.join(site, "firmware"), exist_ok=True)
        with open(os.path.join(site, "firmware.xml"), "w") as f:
            f.write('<firmwares>\n'
                    '  <firmware pid="109" name="Quilla 4 mini" version="2.0" fw="firmware/q4.bin"/>\n'
                    '  <firmware pid="108" name="Quilla 3 mini" version="2.0" fw="firmware/q3.bin"\n'
                    '            date="2026-02-17" notes="Faster arpeggio.&#10;Fixes the stuck key."/>\n'
                    '  <firmware pid="108" name="Quilla 3 mini" version="1.9" fw="firmware/q3.bin"/>\n'
                    '</firmwares>\n')
        with open(os.path.join(site, "firmware", "q3.bin"), "wb") as f:
            f.write(IMAGE)
        self.server = subprocess.Popen(
            [sys.executable, SERVER_SCRIPT, "--root", site, "--lifetime", "300"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(self.stop_server)
        port = int(self.server.stdout.readline().strip())

        self.env = {
            "PLIM_MIDI_LOG": self.log,
            "PLIM_VIRTUAL_DEVICES": "Quilla 3 mini",
            "PLIM_FIRMWARE_SERVER": f"http://127.0.0.1:{port}/",
            # Each block is answered late, so the upload lasts long enough to try to close it.
            "PLIM_VIRTUAL_FAULTS": "delay=400:write",
        }

    def stop_server(self):
        self.server.terminate()
        self.server.wait(timeout=10)
        self.server.stdout.close()

    # -- windows by title ------------------------------------------------------------------
    def visible(self, title):
        """The editor's shown windows titled exactly `title` (hidden ones may linger unmapped)."""
        return self.harness.find_windows(title, shown_only=True)

    def window(self, title, timeout=30):
        ids = plimharness.wait_until(lambda: self.visible(title), timeout,
                                     f"the window {title!r}")
        return ids[-1]

    def gone(self, window, timeout=30):
        plimharness.wait_until(lambda: window not in self.windows_now(), timeout,
                               f"window {window} to close")

    def windows_now(self):
        return self.harness.shown_windows()

    def geometry(self, window):
        return self.harness.window_geometry(window)

    def click(self, window, x, y):
        self.harness.xdotool("mousemove", "--window", window, "--sync", str(x), str(y))
        self.harness.xdotool("click", "1")

    def raise_window(self, window):
        """Without a window manager nothing keeps the newest dialog above the others (once a
        list has closed, say): raise it as a window manager would, and let it draw."""
        self.harness.xdotool("windowraise", window)
        self.harness.xdotool("mousemove", "--window", window, "--sync", "5", "5")
        time.sleep(0.3)

    def title_of(self, window):
        return self.harness.xdotool("getwindowname", window).strip()

    def press_and_see(self, window, key, title):
        """A real key press, sent to whatever has the keyboard focus, and the title it gives."""
        self.harness.xdotool("key", key)
        plimharness.wait_until(lambda: self.title_of(window) == title, 5,
                               f"{key!r} to make the title {title!r}")

    def wait_painted(self, window, points, what, light=()):
        """Waits until the window shows its dark controls at `points` and its light face at
        `light` (window-relative): a window that was just mapped may not be painted yet, and
        shows what was beneath it until it is (the screen's black, as dark as a control). A
        person clicks what is drawn; so do these tests."""
        def painted():
            # Under Xvfb a window is drawn again only once the pointer moves over it.
            self.harness.xdotool("mousemove", "--window", window, "--sync", "2",
                                 str(2 + int(time.monotonic() * 10) % 2))
            shot = self.harness.screenshot("painted.png", crop=self.geometry(window))
            return (all(sum(plimharness.pixel(shot, x, y)) < 250 for x, y in points)
                    and all(sum(plimharness.pixel(shot, x, y)) > 600 for x, y in light))

        plimharness.wait_until(painted, 30, what, interval=0.3)

    def start_editor(self):
        """Starts the editor and waits until it is drawn, Firmware Upgrade button and all."""
        editor = self.harness.launch(ARGS.app, env=self.env, name="editor")
        editor.wait_window(EDITOR_TITLE)
        self.wait_painted(editor.window, [FIRMWARE_UPGRADE_FACE], "the editor to be drawn",
                          light=[EDITOR_FACE])
        return editor

    # -- the dialogs -----------------------------------------------------------------------
    def click_box_button(self, title, buttons=1):
        """Clicks the first button of a message box: one button sits in the middle of its
        bottom row; of OK and Cancel, OK sits left of the middle."""
        box = self.window(title)
        g = self.geometry(box)
        x = g.width // 2 if buttons == 1 else g.width // 2 - 53
        self.raise_window(box)
        self.click(box, x, g.height - 44)
        self.gone(box)

    def pick(self, title, item, items):
        """In a picker: opens its list, clicks item `item` of `items`, then OK."""
        picker = self.window(title)
        g = self.geometry(picker)
        # The box's face, right of its text and left of its arrow.
        self.wait_painted(picker, [(215, g.height // 2 - 21)], f"the box of {title!r}")
        before = set(self.windows_now())
        self.click(picker, g.width // 2, g.height // 2 - 12)   # the box
        menu = plimharness.wait_until(
            lambda: [w for w in self.visible("menu") if w not in before], 10,
            "the list to open")[0]
        mg = self.geometry(menu)
        time.sleep(0.6)  # a list ignores clicks in the first moments after it opened
        self.click(menu, mg.width // 2, mg.height * (2 * item + 1) // (2 * items))
        self.gone(menu)
        self.raise_window(picker)
        self.click(picker, g.width - 160, g.height - 25)        # OK
        self.gone(picker)

    def step(self, wizard, index):
        """Clicks step button `index` once it is enabled (drawn dark, not grey): a step
        still running leaves the next one disabled, and a click on it would be lost."""
        g = self.geometry(wizard)
        x0 = g.width // 2 - 240

        def enabled():
            # Under Xvfb a window is drawn again only once the pointer moves over it.
            self.harness.xdotool("mousemove", "--window", wizard, "--sync", "5",
                                 str(g.height - 10 - int(time.monotonic() * 10) % 2))
            shot = self.harness.screenshot("steps.png", crop=self.geometry(wizard))
            return sum(plimharness.pixel(shot, x0 + 96 * index + 45, 94)) < 250  # above the text

        plimharness.wait_until(enabled, 30, f"step button {index + 1} to be enabled",
                               interval=0.3)
        self.click(wizard, x0 + 96 * index + 45, 102)

    def test_upgrade_from_the_editor(self):
        editor = self.start_editor()
        editor.click(*FIRMWARE_UPGRADE_BUTTON)

        self.click_box_button("Firmware Upgrader about to start", buttons=2)
        wizard = self.window("Firmware Upgrade")
        self.harness.screenshot("wizard.png")
        # The wizard's keys work at once, before anything in it was clicked: M switches to
        # file mode and back.
        self.press_and_see(wizard, "m", "Firmware Upgrade [M]")
        self.press_and_see(wizard, "m", "Firmware Upgrade")

        self.step(wizard, 0)                                   # Connect
        self.pick("Choose Your Korvo Device", 0, 1)
        plimharness.wait_until(lambda: self.title_of(wizard) == "Firmware Upgrade: Quilla 3 mini",
                               10, "the product's name in the title")

        self.step(wizard, 1)                                   # Erase
        request = bytes.fromhex("F0 1D 03 00 6C 00 7F 7F F7")
        plimharness.wait_until(
            lambda: any(r.port == "Quilla 3 mini" and r.data == request
                        for r in self.harness.traffic(self.log)), 10, "the upgrade-mode request")

        self.step(wizard, 2)                                   # Activate
        self.pick("Choose Your Korvo Device", 1, 2)            # the product's upgrade port
        self.step(wizard, 3)                                   # Select Version
        self.pick("Firmware Version", 0, 2)

        self.step(wizard, 4)                                   # Upgrade
        plimharness.wait_until(
            lambda: any(r.port == UPGRADE_PORT and r.direction == "in"
                        for r in self.harness.traffic(self.log)), 20, "the upload to start")
        self.harness.xdotool("key", "Escape")
        # Refused with a short message; the wizard stays and the upload goes on.
        refusal = self.window("Firmware Upgrade")
        self.assertNotEqual(refusal, wizard)
        self.assertIn(wizard, self.windows_now())
        self.harness.screenshot("refused.png")

        self.window("Firmware Upgrade Success", timeout=60)
        self.harness.screenshot("success.png")
        self.click_box_button("Firmware Upgrade Success")
        self.assertIn(wizard, self.windows_now())
        self.click_box_button("Firmware Upgrade")              # the refusal, still up
        self.assertIn(wizard, self.windows_now())

        records = self.harness.traffic(self.log)
        commands, blocks = decode_upload(frames_sent(records, UPGRADE_PORT))
        self.assertEqual(commands, [0x7F, 0x00] + [0x01] * len(blocks) + [0x02])
        received = b"".join(blocks)
        self.assertEqual(len(blocks), (len(IMAGE) + 511) // 512)
        self.assertEqual(received[:len(IMAGE)], IMAGE)
        # The product answered each phase and every block; the reset was confirmed, not a
        # request to switch it off and on.
        answers = replies(records, UPGRADE_PORT)
        self.assertEqual(answers, [bytes([0x9F, 0x7F, 0x00]), bytes([0x9F, 0x00, 0x00])]
                         + [bytes([0x9F, 0x01, 0x00])] * len(blocks) + [bytes([0x9F, 0x02, 0x00])])

        # Step 5 disabled the button that had the focus: T (test mode) still reaches the
        # wizard, and again to switch it off.
        self.raise_window(wizard)
        self.press_and_see(wizard, "t", "Firmware Upgrade.")
        self.press_and_see(wizard, "t", "Firmware Upgrade")

        # Now the wizard closes, and the editor ends with Escape.
        self.click(wizard, 5, 5)
        self.harness.xdotool("key", "Escape")
        self.gone(wizard)
        editor.focus(3, 3)
        editor.key("Escape")
        self.assertEqual(editor.wait_exit(30), 0, editor.output())

    def test_rescue_of_a_product_left_in_upgrade_mode(self):
        # An upgrade was cut off: the Quilla 3 mini shows only its upgrade-mode ports.
        self.env["PLIM_VIRTUAL_DEVICES"] = "Korvo firmware upgrade@Quilla 3 mini"
        del self.env["PLIM_VIRTUAL_FAULTS"]
        editor = self.start_editor()
        editor.click(*FIRMWARE_UPGRADE_BUTTON)

        self.click_box_button("Firmware Upgrader about to start", buttons=2)
        wizard = self.window("Firmware Upgrade")

        self.step(wizard, 0)                                   # Connect: the rescue is offered
        rescue = self.window("Rescue Your Korvo Device")
        g = self.geometry(rescue)
        self.raise_window(rescue)
        self.harness.screenshot("rescue.png")
        self.click(rescue, g.width - 160, g.height - 25)       # OK: the Quilla 3 mini it offers
        self.gone(rescue)
        plimharness.wait_until(lambda: self.title_of(wizard) == "Firmware Upgrade: Quilla 3 mini",
                               10, "the rescued product's name in the title")

        self.step(wizard, 2)                                   # Activate
        self.pick("Choose Your Korvo Device", 0, 1)            # the only port: the upgrade port
        self.step(wizard, 3)                                   # Select Version
        self.pick("Firmware Version", 0, 2)
        self.step(wizard, 4)                                   # Upgrade
        self.window("Firmware Upgrade Success", timeout=60)
        self.click_box_button("Firmware Upgrade Success")

        records = self.harness.traffic(self.log)
        self.assertEqual({r.port for r in records if r.direction == "out"}, {UPGRADE_PORT},
                         "no upgrade-mode request: only the upgrade port was spoken to")
        commands, blocks = decode_upload(frames_sent(records, UPGRADE_PORT))
        self.assertEqual(commands, [0x7F, 0x00] + [0x01] * len(blocks) + [0x02])
        self.assertEqual(len(blocks), (len(IMAGE) + 511) // 512)
        self.assertEqual(b"".join(blocks)[:len(IMAGE)], IMAGE)
        self.assertEqual(replies(records, UPGRADE_PORT),
                         [bytes([0x9F, 0x7F, 0x00]), bytes([0x9F, 0x00, 0x00])]
                         + [bytes([0x9F, 0x01, 0x00])] * len(blocks) + [bytes([0x9F, 0x02, 0x00])])

        self.click(wizard, 5, 5)
        self.harness.xdotool("key", "Escape")
        self.gone(wizard)
        editor.focus(3, 3)
        editor.key("Escape")
        self.assertEqual(editor.wait_exit(30), 0, editor.output())

    def upload_with_the_wizard(self, editor):
        """Opens the wizard from the editor and goes through its five steps to the upload."""
        editor.click(*FIRMWARE_UPGRADE_BUTTON)
        self.click_box_button("Firmware Upgrader about to start", buttons=2)
        wizard = self.window("Firmware Upgrade")
        self.step(wizard, 0)                                   # Connect
        self.pick("Choose Your Korvo Device", 0, 1)
        plimharness.wait_until(lambda: self.title_of(wizard) == "Firmware Upgrade: Quilla 3 mini",
                               10, "the product's name in the title")
        self.step(wizard, 1)                                   # Erase
        self.step(wizard, 2)                                   # Activate
        self.pick("Choose Your Korvo Device", 1, 2)            # the product's upgrade port
        self.step(wizard, 3)                                   # Select Version
        self.pick("Firmware Version", 0, 2)
        self.step(wizard, 4)                                   # Upgrade

    def test_end_of_session_during_the_upload(self):
        # The signal comes once the product has answered `answered` replies; the upload then
        # goes on to its end: the whole image with its reset, or the failure the product's
        # silence brings, after which it is still in upgrade mode and the wizard's closing
        # reset sends it back. Only then does the editor end, cleanly.
        blocks = (len(IMAGE) + 511) // 512
        cases = [
            ("SIGTERM", signal.SIGTERM, "delay=400:write", 3,
             [0x7F, 0x00] + [0x01] * blocks + [0x02]),
            ("Ctrl-C, then no reply to block 3", signal.SIGINT, "silent=write:3", 4,
             [0x7F, 0x00] + [0x01] * 4 + [0x02]),
        ]
        settings = os.path.join(self.harness.path("settings"), "Tovu.conf")
        for name, number, faults, answered, commands_sent in cases:
            with self.subTest(name):
                self.env["PLIM_VIRTUAL_FAULTS"] = faults
                self.log = self.env["PLIM_MIDI_LOG"] = self.harness.path(
                    f"midi-{number.name}.log")
                if os.path.exists(settings):
                    os.remove(settings)
                editor = self.start_editor()
                self.upload_with_the_wizard(editor)
                plimharness.wait_until(
                    lambda: len(replies(self.harness.traffic(self.log), UPGRADE_PORT)) >= answered,
                    30, f"{answered} replies of the product")
                os.kill(editor.pid, number)

                self.assertEqual(editor.wait_exit(60), 0, editor.output())
                self.assertIn("the firmware upload goes on to its end", editor.output())
                records = self.harness.traffic(self.log)
                commands, written = decode_upload(frames_sent(records, UPGRADE_PORT))
                self.assertEqual(commands, commands_sent)
                self.assertEqual(b"".join(written)[:len(IMAGE)], IMAGE[:512 * len(written)])
                self.assertTrue(os.path.exists(settings), editor.output())
                self.assertEqual([p for p in instance_files(self.harness, ".pipe")
                                  if os.path.exists(p)], [])

    def test_end_of_session_after_the_upgrade_mode_request(self):
        # Erase asked the product into upgrade mode and nothing was uploaded yet: it restarts
        # in upgrade mode whether the editor stays or not. The end of the session waits for
        # its upgrade port and sends it back with the closing reset, as closing the wizard
        # does, then the editor ends; a product that never shows the port leaves the user
        # the command that finishes the upgrade.
        cases = [
            ("it comes up in upgrade mode, late", "delay=2000:request", [0x02], None),
            ("it never enters upgrade mode", "silent=request", [], "plim upgrade --rescue"),
        ]
        for name, faults, commands_sent, advice in cases:
            with self.subTest(name):
                self.env["PLIM_VIRTUAL_FAULTS"] = faults
                self.log = self.env["PLIM_MIDI_LOG"] = self.harness.path(
                    f"midi-request-{faults.replace(':', '-')}.log")
                editor = self.start_editor()
                editor.click(*FIRMWARE_UPGRADE_BUTTON)
                self.click_box_button("Firmware Upgrader about to start", buttons=2)
                wizard = self.window("Firmware Upgrade")
                self.step(wizard, 0)                           # Connect
                self.pick("Choose Your Korvo Device", 0, 1)
                plimharness.wait_until(
                    lambda: self.title_of(wizard) == "Firmware Upgrade: Quilla 3 mini", 10,
                    "the product's name in the title")
                self.step(wizard, 1)                           # Erase
                request = bytes.fromhex("F0 1D 03 00 6C 00 7F 7F F7")
                plimharness.wait_until(
                    lambda: any(r.port == "Quilla 3 mini" and r.data == request
                                for r in self.harness.traffic(self.log)), 10,
                    "the upgrade-mode request")
                os.kill(editor.pid, signal.SIGTERM)

                self.assertEqual(editor.wait_exit(60), 0, editor.output())
                commands, _ = decode_upload(frames_sent(self.harness.traffic(self.log),
                                                        UPGRADE_PORT))
                self.assertEqual(commands, commands_sent, editor.output())
                if advice:
                    self.assertIn(advice, editor.output())
                else:
                    self.assertNotIn("--rescue", editor.output())
                self.assertEqual([p for p in instance_files(self.harness, ".pipe")
                                  if os.path.exists(p)], [])


if __name__ == "__main__":
    ARGS = plimharness.parse_args(description=__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
