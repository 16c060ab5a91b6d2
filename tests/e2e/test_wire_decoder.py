"""The harness's own reading of the traffic log and of the mapping transfer,
checked on hand-made logs before the end-to-end tests trust it."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plimharness as h  # noqa: E402

PORT = "Quilla 3 mini"
# A block with the edge values: nibbles 0 and 15 on both sides, 0x43 and 0xE0.
BLOCK = bytes([0xE0, 0x00, 0x43, 0xFF, 0x0F, 0xF0] + list(range(30)))


def log_lines(messages, port=PORT, start_ms=10.0, direction="out"):
    lines = []
    for n, data in enumerate(messages):
        hexed = " ".join(f"{b:02X}" for b in data)
        lines.append(f'{start_ms + n * 0.5:.3f} {direction} "{port}" {hexed}')
    return lines


def decode(lines, port=None):
    return h.decode_mapping_transfers(h.parse_traffic("\n".join(lines) + "\n"), port)


class TrafficLog(unittest.TestCase):
    def test_lines_parse_and_an_unfinished_last_line_waits(self):
        text = ('12.345 out "Quilla 3 mini" 8F 7F 7F\n'
                '13.000 in "Korvo \\"odd\\" port 2" F0 7E 7F F7\n'
                '14.5')
        records = h.parse_traffic(text)
        self.assertEqual(len(records), 2)
        self.assertEqual(records[0], h.Traffic(12.345, "out", "Quilla 3 mini", b"\x8f\x7f\x7f"))
        self.assertEqual(records[1].direction, "in")
        self.assertEqual(records[1].port, 'Korvo \\"odd\\" port 2')
        self.assertEqual(records[1].hex(), "F0 7E 7F F7")

    def test_malformed_lines_are_refused(self):
        for line in ['12.3 out "P" 8F',            # two decimals
                     '12.345 sideways "P" 8F',      # direction
                     '12.345 out P 8F',             # unquoted port
                     '12.345 out "P" 8f 7f',        # lower-case hex
                     '12.345 out "P" 8F7F',         # bytes not spaced
                     '12.345 out "P" ']:            # no bytes
            with self.subTest(line=line), self.assertRaises(ValueError):
                h.parse_traffic_line(line)


class MappingTransfer(unittest.TestCase):
    def test_encoder_follows_the_wire_table(self):
        messages = h.encode_mapping_transfer(108, BLOCK)
        self.assertEqual(len(messages), 40)
        self.assertEqual(messages[0].hex(" ").upper(), "8F 7F 7F")
        self.assertEqual(messages[1].hex(" ").upper(), "F0 1D 03 00 6C 00 00 7F F7")
        self.assertEqual(messages[2].hex(" ").upper(), "9F 0E 00")
        self.assertEqual(messages[4].hex(" ").upper(), "9F 04 03")
        self.assertEqual(messages[38].hex(" ").upper(), "8F 7F 7F")
        self.assertEqual(messages[39].hex(" ").upper(), "9E 7F 7F")
        self.assertEqual(h.encode_mapping_transfer(200, BLOCK)[1].hex(" ").upper(),
                         "F0 1D 03 01 48 00 00 7F F7")

    def test_transfers_are_found_among_other_traffic(self):
        lines = (log_lines([b"\x90\x3c\x40"])                                   # a stray note
                 + log_lines([h.MARKER, b"\x00\x01\x02"], port="Korvo firmware upgrade")
                 + log_lines([b"\xf0\x7e\x7f\xf7"], direction="in")
                 + log_lines(h.encode_mapping_transfer(108, BLOCK), start_ms=20)
                 + log_lines(h.encode_mapping_transfer(200, bytes(36)), port="Quilla 4 mini",
                             start_ms=50))
        transfers = decode(lines)
        self.assertEqual([(t.port, t.pid) for t in transfers],
                         [(PORT, 108), ("Quilla 4 mini", 200)])
        self.assertEqual(transfers[0].block, BLOCK)
        self.assertEqual(transfers[1].block, bytes(36))
        self.assertEqual(transfers[0].start_ms, 20.0)
        self.assertEqual(transfers[0].end_ms, 20.0 + 39 * 0.5)
        self.assertEqual([t.pid for t in decode(lines, port="Quilla 4 mini")], [200])
        self.assertEqual(decode(lines, port="Other"), [])

    def test_faults_inside_a_transfer_are_reported(self):
        good = h.encode_mapping_transfer(108, BLOCK)

        def with_message(index, data):
            messages = list(good)
            messages[index] = data
            return messages

        cases = {
            "nibble above 15": with_message(5, b"\x9f\x10\x03"),
            "velocity above 15": with_message(5, b"\x9f\x03\x10"),
            "wrong channel": with_message(5, b"\x9e\x03\x03"),
            "note-off for a byte": with_message(5, b"\x8f\x03\x03"),
            "long data message": with_message(5, b"\x9f\x03\x03\x00"),
            "start byte 6 set": with_message(1, bytes.fromhex("F01D03006C00017FF7")),
            "start byte 7 set": with_message(1, bytes.fromhex("F01D03006C01007FF7")),
            "35 block bytes": good[:37] + good[38:],
            "37 block bytes": good[:38] + [b"\x9f\x00\x00"] + good[38:],
            "no closing marker": good[:38] + good[39:],
            "wrong end": with_message(39, b"\x9e\x7f\x7e"),
            "log ends early": good[:20],
        }
        for name, messages in cases.items():
            with self.subTest(name), self.assertRaises(h.TransferError):
                decode(log_lines(messages))


if __name__ == "__main__":
    # CTest passes --app, --cli and --workdir to every end-to-end script; this
    # one needs none of them.
    unittest.main(argv=[sys.argv[0], "-v"])
