#!/usr/bin/env python3
"""Writes the sample Pat mailbox of station N0CALL under examples/pat.

The mailbox is made up for Corvane: a Saturday drill net on 14 March 2026
with its announcement two weeks before (so that daylight saving matters when
times are shown in local time), messages in all four folders, unread and read
messages, To and Cc lines, SMTP: addresses, subjects written as RFC 2047
encoded words (ISO-8859-1 Q and UTF-8 B), attachments, one file with bare LF
line ends and one damaged (half-written) file. All call signs and addresses
are fictional. The output is the same on every run.
"""
import base64
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "pat")
STATION = "N0CALL"


def q_word(text):
    """One ISO-8859-1 Q-encoded word, as Pat writes non-ASCII subjects."""
    out = []
    for byte in text.encode("iso-8859-1"):
        char = chr(byte)
        if char == " ":
            out.append("_")
        elif char.isalnum() and byte < 0x80:
            out.append(char)
        else:
            out.append("=%02X" % byte)
    return "=?ISO-8859-1?q?" + "".join(out) + "?="


def b_word(text):
    return "=?UTF-8?B?" + base64.b64encode(text.encode("utf-8")).decode("ascii") + "?="


# folder, MID, date (UTC), from, to, cc, subject, unread, body, attachments,
# line end
MESSAGES = [
    ("archive", "3KQ7ZT2MWA4B", "2026/02/28 19:05", "SMTP:ec.coordinator@example.org",
     [STATION, "N1CALL", "N2CALL"], ["SMTP:planning@example.org"],
     "Drill net announcement: Saturday 14 March", False,
     "County drill net on Saturday 14 March, 0900-1100 local.\r\n"
     "Check in by Winlink to N0CALL, net control.\r\n", [], "\r\n"),
    ("sent", "5TB2QX7PLM3C", "2026/03/14 13:02", STATION,
     ["N1CALL", "N2CALL", "N3CALL"], [],
     "Net control: drill net is open, send check-ins", False,
     "EXERCISE EXERCISE EXERCISE\r\nThe drill net is open. Send your check-in.\r\n",
     [("roster.csv", "call,name,location\r\nN1CALL,Ann,North\r\nN2CALL,Ben,East\r\n")], "\r\n"),
    ("in", "Q2M7VX4KB9RA", "2026/03/14 13:10", "N1CALL", [STATION], [],
     "Check-in N1CALL, North fire station", False,
     "N1CALL checking in from the North fire station, on battery.\r\n", [], "\r\n"),
    ("in", "H4ZK8N2TWQ6D", "2026/03/14 13:14", "N2CALL", [STATION], ["N1CALL"],
     q_word("Lagebericht Übung Nord"), False,
     "Lage ruhig, Funkverbindung gut.\r\n", [], "\r\n"),
    # Written with bare LF line ends, as a hand-made or converted file may be.
    ("in", "7WP3CJ5RNE2F", "2026/03/14 13:21", "N3CALL", [STATION], [],
     "Check-in N3CALL, road closure at Mill Creek bridge", False,
     "N3CALL checking in. Mill Creek bridge closed to traffic.\n", [], "\n"),
    ("in", "B8RT4YQ6MZ1G", "2026/03/14 13:33", "N2CALL", [STATION], [],
     b_word("Relevé météo — poste 2"), True,
     "Vent 20 km/h, pluie faible.\r\n",
     [("weather.txt", "wind 20 km/h\r\nrain light\r\n")], "\r\n"),
    ("in", "K6VN2XW8QT5H", "2026/03/14 13:47", "SMTP:county.eoc@example.org",
     [STATION], ["SMTP:planning@example.org", "N1CALL"],
     "ICS-213: shelter B opens at 1000 local", True,
     "Shelter B at the high school opens at 1000 local.\r\n", [], "\r\n"),
    ("sent", "W3DF6PZ2KC8J", "2026/03/14 14:05", STATION, ["SMTP:county.eoc@example.org"],
     ["N1CALL", "N2CALL", "N3CALL"],
     "Situation report 1: 3 stations checked in", False,
     "Three stations checked in. No traffic for the EOC.\r\n", [], "\r\n"),
    ("out", "M9XA5RB3TE7K", "2026/03/14 14:40", STATION, ["SMTP:logistics@example.org"], [],
     "Resource request: 20 cots & blankets for shelter B", False,
     "Shelter B needs 20 cots and blankets by 1600 local.\r\n", [], "\r\n"),
    ("out", "Z5HC8WK2NV4L", "2026/03/14 15:02", STATION, ["N1CALL", "N2CALL", "N3CALL"],
     ["SMTP:ec.coordinator@example.org"],
     "Net control: drill net closes at 1100 local", False,
     "Thank you all. The drill net closes at 1100 local.\r\n", [], "\r\n"),
]

# A file Pat was writing when it was copied: the header block breaks off.
DAMAGED = ("in", "R2TQ9MK4XB7N", b"Mid: R2TQ9MK4XB7N\r\nBody: 64\r\nDate: 2026/03/14 15:1")


def message_file(mid, date, sender, to, cc, subject, unread, body, attachments, eol):
    body_bytes = body.encode("iso-8859-1")
    headers = [("Mid", mid)]
    rest = [("Body", str(len(body_bytes))), ("Content-Transfer-Encoding", "8bit"),
            ("Content-Type", "text/plain; charset=ISO-8859-1"), ("Date", date), ("From", sender),
            ("Mbo", STATION), ("Subject", subject), ("Type", "Private")]
    rest += [("To", address) for address in to]
    rest += [("Cc", address) for address in cc]
    rest += [("File", "%d %s" % (len(data.encode("iso-8859-1")), name)) for name, data in attachments]
    if unread:
        rest.append(("X-Unread", "true"))
    # Pat writes Mid first and every other header sorted by key (a stable
    # sort: repeated keys keep their order).
    headers += sorted(rest, key=lambda item: item[0])
    out = "".join("%s: %s%s" % (key, value, eol) for key, value in headers) + eol
    data = out.encode("ascii") + body_bytes
    for name, content in attachments:
        data += eol.encode("ascii") + content.encode("iso-8859-1")
    if attachments:
        data += eol.encode("ascii")
    return data


def main():
    mailbox = os.path.join(ROOT, STATION)
    if os.path.isdir(mailbox):
        shutil.rmtree(mailbox)
    for folder in ("in", "out", "sent", "archive"):
        os.makedirs(os.path.join(mailbox, folder))
    for folder, mid, *fields in MESSAGES:
        with open(os.path.join(mailbox, folder, mid + ".b2f"), "wb") as f:
            f.write(message_file(mid, *fields))
    folder, mid, data = DAMAGED
    with open(os.path.join(mailbox, folder, mid + ".b2f"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
