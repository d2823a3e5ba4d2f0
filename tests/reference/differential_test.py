#!/usr/bin/env python3
"""Differential test: corvane-cli against the reference model on random stores and settings.

Each case builds a random message store and random settings in a fresh program
folder, then compares byte for byte what corvane-cli prints and writes (list,
CSV, ICS-309 HTML, Config.ini, decoded settings) with the model, under two
time zones with daylight saving. The first difference of each kind is shown.
"""

import argparse
import base64
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corvane_model as model  # noqa: E402

ZONES = ["America/New_York", "Europe/Berlin"]
# UTC instants of daylight-saving changes in both zones (2024 and 2025)
DST_EDGES = [(2024, 3, 10, 7), (2024, 11, 3, 6), (2024, 3, 31, 1), (2024, 10, 27, 1),
             (2025, 3, 9, 7), (2025, 11, 2, 6), (2025, 3, 30, 1), (2025, 10, 26, 1)]


class Failures:
    def __init__(self):
        self.first = {}
        self.counts = {}

    def add(self, kind, detail):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        self.first.setdefault(kind, detail)


def first_diff(expected, actual, width=160):
    i = 0
    n = min(len(expected), len(actual))
    while i < n and expected[i] == actual[i]:
        i += 1
    lo = max(0, i - width)
    return ("first difference at byte %d (expected %d bytes, got %d)\n  expected: %r\n  actual:   %r"
            % (i, len(expected), len(actual), expected[lo:i + width], actual[lo:i + width]))


# ---------------------------------------------------------------- random stores

def rand_text(rng, lo, hi, extra=b""):
    alphabet = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_/@" + extra
    n = rng.randint(lo, hi)
    out = bytearray(rng.choice(alphabet) for _ in range(n))
    if rng.random() < 0.15 and n:
        out[rng.randrange(n)] = rng.randint(0x80, 0xFF)
    return bytes(out)


def rand_instant(rng):
    if rng.random() < 0.5:
        y, m, d, h = rng.choice(DST_EDGES)
        base = model.serial_from_date_time(y, m, d, h, 0, 0)
        return base + 60 * rng.randint(-240, 240)
    base = model.serial_from_date_time(2024, 1, 1, 0, 0, 0)
    return base + 60 * rng.randint(0, 2 * 366 * 1440)


def date_field(rng, serial):
    y, mo, d = model.split_date(serial)
    mins = int(round(serial)) // 60 % 1440
    h, mi = divmod(mins, 60)
    r = rng.random()
    if r < 0.7:
        return b"%04d/%02d/%02d %02d:%02d" % (y, mo, d, h, mi)
    if r < 0.8:
        return b" %d/%d/%d  %d:%02d" % (y, mo, d, h, mi)
    return rng.choice([b"", b"+2024/03/05 10:00", b"2024/13/40 25:61", b"2024/02/30 23:59",
                       b"2024-03-05 10:00", b"garbage", b"2024/03/05", b"12345/1/1 1:1",
                       b"2024/3/5\t7:05", b"99/12/31 23:59", b"2024/1/1 0:0",
                       b"9999/12/31 23:59", b"0001/01/01 00:00", b"0001/01/01 05:00",
                       b"2024/02/29 24:00", b"1969/12/31 23:59", b"1900/02/29 12:00"])


FOLDERS = [b"Inbox", b"Read Items", b"Outbox", b"Sent Items", b"Saved Items", b"Drafts",
           b"Deleted Items", b"inbox", b"SENT ITEMS", b"dRaFtS", b"Sent", b"", b"Junk",
           b"Inbox ", b"READ ITEMS", b"deleted items", b"Saved Items\x01x"]


def smtp(rng, addr):
    r = rng.random()
    if r < 0.3:
        return rng.choice([b"SMTP:", b"smtp:", b"SmTp:"]) + addr
    if r < 0.35:
        return b"SMTP" + addr
    if r < 0.38:
        return b"SMTP:SMTP:" + addr
    return addr


def make_lines(rng, lines, style):
    out = bytearray()
    for ln in lines:
        if rng.random() < 0.05:
            pos = rng.randint(0, len(ln))
            ln = ln[:pos] + b"\n" + ln[pos:]
        end = style if style != "mixed" else rng.choice(["crlf", "cr", "lfcr"])
        out += ln + {"crlf": b"\r\n", "cr": b"\r", "lf": b"\n", "lfcr": b"\n\r\n"}[end]
        if rng.random() < 0.05:
            out += rng.choice([b"\r\n", b"\n\n\r", b"\r"])
    return bytes(out)


def gen_store(rng, root, call):
    """Writes a random store; returns the install folder (bytes)."""
    install = os.path.join(root, "rms" + ("/" if rng.random() < 0.2 else "")).encode()
    n = rng.randint(0, 30) if rng.random() < 0.6 else rng.randint(30, 70)
    ids = []
    reg_lines = []
    punct = b'"",,&<>;\'%=+\t'
    for i in range(n):
        mid = rng.choice([b"MSG%04d" % i, b"MSG%04d" % i, b"" if rng.random() < 0.3 else b"ID,%d" % i,
                          ids[-1] if ids else b"X", b'Q"%d' % i, b"msg%04d" % i,
                          b"=ID%d" % i, b"-%d,x" % i])
        ids.append(mid)
        serial = rand_instant(rng)
        f = [mid, date_field(rng, serial), smtp(rng, rand_text(rng, 0, 30, punct)),
             b"4", b"5", b"6", b"7", rand_text(rng, 0, 60, punct), rng.choice(FOLDERS)]
        if rng.random() < 0.05:
            f[7] = rand_text(rng, 120, 160)
        if rng.random() < 0.05:
            f[2] = b"SMTP:" + rand_text(rng, 100, 130)
        if rng.random() < 0.04:
            f[3] = rand_text(rng, 950, 1100)
        if rng.random() < 0.05:
            f = f[:rng.randint(1, 8)]
        if rng.random() < 0.1:
            f.append(rand_text(rng, 0, 20))
        reg_lines.append(b"\x01".join(f))
    style = rng.choice(["crlf"] * 5 + ["cr", "mixed", "lf"])
    reg = make_lines(rng, reg_lines, style)
    if rng.random() < 0.1:
        reg = b"\xef\xbb\xbf" + reg
    if rng.random() < 0.05 and reg:
        pos = rng.randrange(len(reg))
        reg = reg[:pos] + b"\0" + reg[pos:]
    dest_lines = []
    if rng.random() < 0.5:
        # recipient-heavy: every message gets a chosen number of recipients
        for mid in ids:
            for _ in range(rng.choice([0, 1, 2, 2, 3, 5])):
                dest_lines.append(mid + b"\x01" + b"0\x01" + smtp(rng, rand_text(rng, 1, 12, b"&<")))
        rng.shuffle(dest_lines)
    for _ in range(rng.randint(0, 2 * n + 2)):
        mid = rng.choice(ids) if ids and rng.random() < 0.85 else \
            rng.choice([b"NOPE", b"", b"msg0001", b"MSG0001 ", b"MSG0002"])
        addr = smtp(rng, rand_text(rng, 1, 25, b"&<>\","))
        f = [mid, str(rng.randint(0, 9)).encode(), addr]
        if rng.random() < 0.05:
            f[2] = rand_text(rng, 100, 120)
        if rng.random() < 0.05:
            f = f[:rng.randint(1, 2)]
        dest_lines.append(b"\x01".join(f))
    dest = make_lines(rng, dest_lines, rng.choice(["crlf"] * 4 + ["cr", "mixed"]))
    if rng.random() < 0.4:
        dest = b"\xef\xbb\xbf" + dest
    if rng.random() < 0.05 and dest:
        pos = rng.randrange(len(dest))
        dest = dest[:pos] + b"\0" + dest[pos:]

    base = install if install.endswith(b"/") else install + b"/"
    where = rng.random()
    reg_dir = base + (call + b"/Data/" if where < 0.7 else b"Data/")
    os.makedirs(reg_dir, exist_ok=True)
    r = rng.random()
    if r < 0.04:
        reg = b""
    elif r < 0.06:
        reg = b"\r\n\n\r" if rng.random() < 0.5 else b"\xef\xbb\xbf\0" + reg
    if r > 0.97:
        pass  # no message index at all
    else:
        with open(reg_dir + b"Registry.txt", "wb") as fh:
            fh.write(reg)
    if rng.random() < 0.1:
        # a decoy under the install folder that must not be read
        os.makedirs(base + b"Data", exist_ok=True)
        if reg_dir != base + b"Data/":
            with open(base + b"Data/Registry.txt", "wb") as fh:
                fh.write(b"DECOY\x012024/01/01 00:00\x01x\x014\x015\x016\x017\x01decoy\x01Inbox\r\n")
    if rng.random() < 0.9:
        dest_dir = base + (call + b"/Data/" if rng.random() < 0.7 else b"Data/")
        os.makedirs(dest_dir, exist_ok=True)
        with open(dest_dir + b"Destinations.txt", "wb") as fh:
            fh.write(dest)
    return install


# ---------------------------------------------------------------- random settings

# ---------------------------------------------------------------- random Pat mailboxes

PAT_KEYS = [b"Mid", b"MID", b"mid"]


def pat_date_value(rng, serial):
    y, mo, d = model.split_date(serial)
    mins = int(round(serial)) // 60 % 1440
    h, mi = divmod(mins, 60)
    r = rng.random()
    if r < 0.6:
        return b"%04d/%02d/%02d %02d:%02d" % (y, mo, d, h, mi)
    if r < 0.7:
        return b"%04d%s%02d%s%02d %02d:%02d" % (y, rng.choice([b"-", b"."]), mo, b"-" if r < 0.65 else b".", d, h, mi)
    if r < 0.85:
        # The same instant written in another zone, with seconds sometimes.
        offset = rng.choice([0, 60, -300, 330, -240, 120, -600, 765])
        local = serial + offset * 60
        ly, lmo, ld = model.split_date(local)
        lmins = int(round(local)) // 60 % 1440
        days = [b"Mon", b"Tue", b"Wed", b"Thu", b"Fri", b"Sat", b"Sun"]
        months = [b"Jan", b"Feb", b"Mar", b"Apr", b"May", b"Jun", b"Jul", b"Aug", b"Sep",
                  b"Oct", b"Nov", b"Dec"]
        text = b"%d %s %04d %02d:%02d" % (ld, months[lmo - 1], ly, lmins // 60, lmins % 60)
        if rng.random() < 0.5:
            text = text.replace(b"%02d:%02d" % (lmins // 60, lmins % 60),
                                b"%02d:%02d:%02d" % (lmins // 60, lmins % 60, rng.randint(0, 59)))
        if rng.random() < 0.7:
            text = rng.choice(days) + b", " + text
        sign = b"-" if offset < 0 else b"+"
        return text + b" %s%02d%02d" % (sign, abs(offset) // 60, abs(offset) % 60)
    return rng.choice([b"", b"garbage", b"2024/02/30 10:00", b"2024/1/5 10:00", b"20240105100000",
                       b"Fri, 14 Mar 2025 09:26:45 GMT", b"2024/03/05 10:00:00",
                       b"Tue, 5 Mar 2024 10:00 +2500", b"0000/01/01 10:00"])


def pat_subject_value(rng):
    r = rng.random()
    if r < 0.5:
        return rand_text(rng, 0, 40, b",&<>\"")
    words = ["Übung", "météo — 3", "plain", "größe", "€ 5", "naïve café"]
    text = rng.choice(words)
    if r < 0.65:
        return b"=?ISO-8859-1?q?" + b"".join(
            b"_" if c == " " else (c.encode() if c.isalnum() and ord(c) < 128 else b"=%02X" % ord(c))
            for c in text if ord(c) < 256) + b"?="
    if r < 0.8:
        word = b"=?UTF-8?B?" + base64.b64encode(text.encode()) + b"?="
        if rng.random() < 0.4:
            word += rng.choice([b" ", b"  \t", b""]) + b"=?utf-8?Q?_2=C3=A9?="
        return rand_text(rng, 0, 6) + b" " + word
    return rng.choice([b"=?KOI8-R?Q?=F0?=", b"=?UTF-8?Q?=G1?=", b"=?UTF-8?B?w6?=",
                       b"=?windows-1252?Q?=93quoted=94?=", b"=?ISO-8859-15?Q?=A4?=",
                       b"Caf\xe9 =?UTF-8?Q?=C3=A9?=", b"x" * 300, b"=?UTF-8?Q?a?= =?X?Q?b?="])


def pat_address(rng):
    addr = rng.choice([b"N1CALL", b"KD0XYZ", b"W1AW", b"eoc@example.org", b"a.b@example.net"])
    return smtp(rng, addr)


def pat_message(rng, mid, serial, in_folder):
    headers = []
    if mid is not None:
        headers.append((rng.choice(PAT_KEYS), mid))
    headers.append((b"Date", pat_date_value(rng, serial)))
    headers.append((rng.choice([b"From", b"FROM", b"from"]), pat_address(rng)))
    for _ in range(rng.randint(0, 3)):
        headers.append((rng.choice([b"To", b"to"]), pat_address(rng)))
    for _ in range(rng.randint(0, 2)):
        headers.append((rng.choice([b"Cc", b"CC"]), pat_address(rng)))
    if rng.random() < 0.1:
        headers.append((b"To", b""))
    headers.append((b"Subject", pat_subject_value(rng)))
    headers += [(b"Body", b"12"), (b"Type", b"Private"), (b"Mbo", b"N0CALL")]
    if in_folder and rng.random() < 0.5:
        headers.append((b"X-Unread", rng.choice([b"true", b"TRUE", b"false"])))
    if rng.random() < 0.1:
        headers.append((b"Subject", b"second subject"))
        headers.append((b"Mid", b"SECONDMID"))
    if rng.random() < 0.5:
        first = headers[:1] if mid is not None else []
        headers = first + sorted(headers[len(first):], key=lambda kv: kv[0].lower())
    else:
        rng.shuffle(headers)
    eol = b"\r\n" if rng.random() < 0.85 else b"\n"
    out = bytearray()
    for key, value in headers:
        sep = rng.choice([b": ", b":", b":  ", b": \t"])
        if key == b"Subject" and len(value) > 10 and rng.random() < 0.15:
            out += key + sep + value[:5] + eol + rng.choice([b" ", b"\t"]) + value[5:] + eol
        else:
            out += key + sep + value + eol
    if rng.random() < 0.05:
        out += b"no colon here" + eol
    out += eol + b"Body text 12" + eol
    return bytes(out)


def gen_pat_store(rng, root, call):
    """Writes a random Pat mailbox; returns the install folder (bytes)."""
    install = os.path.join(root, "pat")
    mailbox = os.path.join(install, call.decode()) if rng.random() < 0.8 else install
    folders = [f for f in ("in", "out", "sent", "archive") if rng.random() < 0.7] or ["in"]
    for f in folders:
        os.makedirs(os.path.join(mailbox, f))
    if rng.random() < 0.2:
        os.makedirs(os.path.join(mailbox, "drafts"))
        with open(os.path.join(mailbox, "drafts", "X.b2f"), "wb") as fh:
            fh.write(b"Mid: DRAFT\r\n\r\n")
    for i in range(rng.randint(0, 30)):
        folder = rng.choice(folders)
        mid = b"%012X" % rng.getrandbits(48)
        name = mid + rng.choice([b".b2f", b".b2f", b".b2f", b".B2F"])
        r = rng.random()
        if r < 0.06:
            data = pat_message(rng, mid, rand_instant(rng), folder == "in")
            data = data[:rng.randint(0, data.find(b"\n\r\n") if b"\n\r\n" in data else 10)]
        elif r < 0.1:
            data = pat_message(rng, rng.choice([None, b""]), rand_instant(rng), folder == "in")
        elif r < 0.12:
            os.makedirs(os.path.join(mailbox, folder, name.decode()))
            continue
        elif r < 0.13:
            os.mkfifo(os.path.join(mailbox, folder, name.decode()))
            continue
        elif r < 0.16:
            name = rng.choice([b".hidden.b2f", b"notes.txt", b"x.b2f.bak"])
            data = pat_message(rng, mid, rand_instant(rng), folder == "in")
        else:
            data = pat_message(rng, mid, rand_instant(rng), folder == "in")
        with open(os.path.join(mailbox.encode(), folder.encode(), name), "wb") as fh:
            fh.write(data)
    return install.encode() + (b"/" if rng.random() < 0.2 else b"")



def header_text(rng):
    return rand_text(rng, 0, 120, b"&<>\"'=%")


def gen_settings(rng, install, call, entries, now_local):
    """NAME=VALUE pairs (bytes) in a random order."""
    s = {}
    # typed call signs are upper-cased; a longer one is cut to 14 characters
    s["callSign"] = rng.choice([call, call.lower(), call + b"XYZ"]) if len(call) == 14 else \
        rng.choice([call, call.lower()])
    s["installFolder"] = install
    s["timeMode"] = rng.choice([1, 2, 2, 1, 0, 3])
    mask = rng.randint(1, 255)
    if rng.random() < 0.3:
        mask = 255
    s["folderMask"] = mask
    s["combineRecipients"] = rng.randint(0, 1)
    s["pageWidth"] = rng.choice([1200, 1000, 1201, 0, -50, 777, 1500, 149])
    s["columnWidth"] = rng.choice([150, 151, 0, -3, 400, 99])
    s["messagesPerPage"] = rng.choice([1, 2, 3, 4, 5, 7, 40, 10, 1000])
    s["reservedLayoutValue"] = rng.choice([11, 0, -1, 123456])
    for name in ("icsTaskNumber", "icsOperationalPeriod", "icsTaskName", "icsOperatorName",
                 "icsStationId", "icsNetName", "icsPreparedBy"):
        if rng.random() < 0.8:
            s[name] = header_text(rng)
    s["openPdfAfter"] = rng.randint(0, 1)
    s["openCsvAfter"] = rng.randint(0, 1)
    s["icsPdfPath"] = rng.choice([b"", b"/tmp/x y/ICS309.pdf"])
    # words in any case
    s["paperSize"] = rng.choice(model.PAPER_WORDS + [b"Letter", b"A4"])
    s["pdfEngine"] = rng.choice(model.ENGINE_WORDS + [b"Builtin", b"CONVERTER"])
    s["formLayout"] = rng.choice(model.FORM_WORDS + [b"Numbered", b"CLASSIC"])
    # the CSV log's choices, often the default
    if rng.random() < 0.6:
        s["csvEncoding"] = rng.choice(model.CSV_ENCODING_WORDS + [b"UTF8-BOM", b"Utf8"])
        s["csvDelimiter"] = rng.choice(model.CSV_DELIMITER_WORDS + [b"Semicolon", b"TAB"])
        columns = model.CSV_COLUMNS[:]
        rng.shuffle(columns)
        columns = columns[:rng.randint(1, len(columns))]
        s["csvColumns"] = b",".join(rng.choice([c, c.lower(), b" " + c.upper() + b" "])
                                    for c in columns)
    for name in ("windowLeft", "windowTop"):
        s[name] = rng.choice([0, -1920, 35, 2147483647])
    for name in ("windowWidth", "windowHeight"):
        s[name] = rng.choice([0, 1, 800, 4000])
    # limits: often exactly at a message's display time (both ends are inclusive)
    disp = []
    for e in entries:
        disp.append(model.utc_to_local(e.date_time) if s["timeMode"] == 2 else e.date_time)
    for name in ("startLimit", "endLimit"):
        if disp and rng.random() < 0.6:
            v = rng.choice(disp) + rng.choice([0, 0, -60, 60])
        else:
            v = float(rng.randint(int(now_local) - 800 * 86400, int(now_local)))
        if rng.random() < 0.2:
            v += 0.5
        s[name] = v
        s["no" + name[0].upper() + name[1:]] = rng.choice([0, 1])
    if rng.random() < 0.4:
        # report-focused: everything passes, pages of a few rows or the usual 40
        s.update(folderMask=255, noStartLimit=1, noEndLimit=1,
                 messagesPerPage=rng.choice([2, 3, 4, 5, 6, 40, 40]))
    return s


def fmt_value(v):
    if isinstance(v, bytes):
        return v
    if isinstance(v, float):
        return repr(v).encode()
    return str(v).encode()


# ---------------------------------------------------------------- runs

def run(cli, home, args, tz, check=True):
    env = dict(os.environ, TZ=tz)
    env.pop("CORVANE_HOME", None)
    p = subprocess.run([cli, "--home", home] + args, capture_output=True, env=env, timeout=60)
    if check and p.returncode != 0:
        raise RuntimeError("%s exited %d: %r" % (args[:1], p.returncode, p.stderr[:300]))
    return p


def set_zone(tz):
    os.environ["TZ"] = tz
    time.tzset()


def now_local_serial():
    t = time.time()
    lt = time.localtime(t)
    return model.serial_from_date_time(lt.tm_year, lt.tm_mon, lt.tm_mday, lt.tm_hour, lt.tm_min,
                                       lt.tm_sec) + (t % 1)


def parse_printed(out):
    d = {}
    for line in out.split(b"\n"):
        if b"=" in line:
            k, v = line.split(b"=", 1)
            d[k.decode()] = v
    return d


def print_value(name, v):
    if v is None:
        return b"(none)"
    if isinstance(v, bytes):
        return model.visible(v)
    if name == "columnWidths":
        return b"%d,%d,%d,%d,%d" % tuple(v)
    if name == "paperSize":
        return model.PAPER_WORDS[v]
    if name == "pdfEngine":
        return model.ENGINE_WORDS[v]
    if name == "formLayout":
        return model.FORM_WORDS[v]
    if name == "csvEncoding":
        return model.CSV_ENCODING_WORDS[v]
    if name == "csvDelimiter":
        return model.CSV_DELIMITER_WORDS[v]
    return str(v).encode()


def compare_printed(fails, kind, expected, printed, ctx):
    """Compares the settings print-out with a model state (limits within a millisecond)."""
    for name, v in expected.items():
        if name == "programFolder":
            continue
        got = printed.get(name)
        if got is None:
            fails.add(kind, "%s: %s missing from the print-out" % (ctx, name))
            return
        if name in ("startLimit", "endLimit"):
            if v is None:
                continue
            if abs(float(got) - v) > 0.0011:
                fails.add(kind, "%s: %s expected %r got %r" % (ctx, name, v, got))
            continue
        if name == "installFolderHistory":
            want = b"(none)" if v is None else model.visible(v.replace(b"\n", b"\\n"))
            if b"\\" in (v or b"") or b"\r" in (v or b""):
                continue  # escaping of other bytes is the print-out's own business
        else:
            want = print_value(name, v)
        if got != want:
            fails.add(kind, "%s: %s expected %r got %r" % (ctx, name, want, got))


def mask_html(doc):
    doc = re.sub(rb"DATE PREPARED: [^<]*</td>", b"DATE PREPARED: DD-MMM-YYYY</td>", doc)
    doc = re.sub(rb"TIME PREPARED: [^<]*</td>", b"TIME PREPARED: HH:MM</td>", doc)
    version = re.escape(model.VERSION)
    doc = re.sub(rb"generated by Corvane version " + version + rb" on [^<]*</td>",
                 b"generated by Corvane version " + model.VERSION + b" on YYYY-MM-DD HH:MM</td>", doc)
    return doc


def check_prepared_times(fails, doc, ctx):
    """The masked values still have their form: %z, %h and %G of a moment around now."""
    for pat in (rb"DATE PREPARED: ([ 0-9]\d-[A-Z][a-z]{2}-\d{4})</td>", rb"TIME PREPARED: (\d\d:\d\d)</td>",
                rb"version " + re.escape(model.VERSION) + rb" on (\d{4}-\d\d-\d\d \d\d:\d\d)</td>"):
        if b"<tr>" in doc and not re.search(pat, doc):
            fails.add("ics309-prepared", "%s: no match for %r" % (ctx, pat))


def one_case(cli, rng, case_no, tz, fails, work, pat_share=0.0):
    set_zone(tz)
    home = os.path.join(work, "home%d-%s" % (case_no, re.sub(r"\W", "_", tz)))
    os.makedirs(home)
    call = rng.choice([b"N0CALL", b"KD0XYZ", b"W1AW-10", b"VE3ABCDEFGHIJK"])
    use_pat = pat_share > 0 and rng.random() < pat_share
    install = gen_pat_store(rng, home, call) if use_pat else gen_store(rng, home, call)
    entries = model.load_store(install, call)
    now = now_local_serial()
    settings = gen_settings(rng, install, call, entries, now)
    items = list(settings.items())
    rng.shuffle(items)
    args = [k.encode() + b"=" + fmt_value(v) for k, v in items]
    ctx = "case %d (TZ=%s, %s store)" % (case_no, tz, "Pat" if use_pat else "RMS Express")
    p = run(cli, home, ["settings"] + args, tz, check=False)
    if p.returncode != 0:
        fails.add("settings-set", "%s: exit %d %r for %r" % (ctx, p.returncode, p.stderr, args))
        return

    # the model's view: a first run, then the values set (installFolder through the history)
    pf = home.encode() + b"/"
    st = model.constructed_settings(pf, now)
    st["csvPath"] = pf + b"Data/MessageLog.csv"
    for k, v in settings.items():
        if k == "installFolder":
            continue
        if k in model.TEXT_CAPS:
            v = v[:model.TEXT_CAPS[k] - 1]
        if k == "callSign":
            v = v.upper()
        if k == "paperSize":
            v = model.PAPER_WORDS.index(v.lower())
        if k == "pdfEngine":
            v = model.ENGINE_WORDS.index(v.lower())
        if k == "formLayout":
            v = model.FORM_WORDS.index(v.lower())
        if k == "csvEncoding":
            v = model.CSV_ENCODING_WORDS.index(v.lower())
        if k == "csvDelimiter":
            v = model.CSV_DELIMITER_WORDS.index(v.lower())
        if k == "csvColumns":
            v = model.parse_csv_columns(v)
        st[k] = v
    model.update_history(st, settings["installFolder"])

    # Config.ini byte for byte
    with open(os.path.join(home, "Data", "Config.ini"), "rb") as fh:
        saved = fh.read()
    want = model.encode_settings(st)
    if saved != want:
        fails.add("config-save", "%s\n%s" % (ctx, first_diff(want, saved)))

    printed = parse_printed(run(cli, home, ["settings"], tz).stdout)
    compare_printed(fails, "settings-print", st, printed, ctx)

    # the list
    out = run(cli, home, ["list"], tz).stdout
    want = model.list_output(entries, st)
    if out != want:
        fails.add("list", "%s\n%s" % (ctx, first_diff(want, out)))

    # CSV
    csv_path = os.path.join(home, "out, \"log\".csv")
    html_path = os.path.join(home, "report.html")
    if not model.store_found(install, st["callSign"]):
        # No index to read: both reports fail and write nothing.
        for args, path in ((["csv", csv_path], csv_path),
                           (["ics309", "--no-pdf", "--html", html_path], html_path)):
            p = run(cli, home, args, tz, check=False)
            if p.returncode != 1 or p.stdout or os.path.exists(path):
                fails.add("no-store", "%s: %s exit %d, out %r, written %r"
                          % (ctx, args[0], p.returncode, p.stdout, os.path.exists(path)))
        return
    p = run(cli, home, ["csv", csv_path], tz)
    with open(csv_path, "rb") as fh:
        got = fh.read()
    want, rows = model.csv_output(entries, st)
    if got != want:
        fails.add("csv", "%s\n%s" % (ctx, first_diff(want, got)))
    msg = ("Wrote %d entries to %s\n" % (rows, csv_path)).encode()
    if p.stdout != msg:
        fails.add("csv-message", "%s: expected %r got %r" % (ctx, msg, p.stdout))

    # ICS-309 HTML of the classic form; the numbered form chosen in the
    # settings is overridden for the run
    form = ["--form", "classic"] if st["formLayout"] == 1 or rng.random() < 0.3 else []
    run(cli, home, ["ics309", "--no-pdf", "--html", html_path] + form, tz)
    with open(html_path, "rb") as fh:
        got = fh.read()
    check_prepared_times(fails, got, ctx)
    want = model.ics_document(entries, st).replace(b"\n", b"\r\n")
    got = mask_html(got)
    if got != want:
        fails.add("ics309", "%s\n%s" % (ctx, first_diff(want, got)))


# ---------------------------------------------------------------- settings images

def random_image(rng, pf):
    """A random Config.ini image: (file bytes, expected state or None when unreadable)."""
    items = []
    def txt(n):
        return rand_text(rng, 0, n, b"&<>=\"")
    cands = [
        lambda: model.enc_text(34, txt(22)),
        lambda: model.enc_int(12, rng.choice([0, 15, 128, 255, 0xFFFFFFFF, 1 << 20])),
        lambda: model.enc_double(10, float(rng.randint(60_000_000_000, 64_000_000_000)) + rng.choice([0, 0.25])),
        lambda: model.enc_int(31, rng.choice([0, 1, 2, 256])),
        lambda: model.enc_double(11, float(rng.randint(60_000_000_000, 64_000_000_000))),
        lambda: model.enc_int(20, rng.choice([0, 1, 7])),
        lambda: model.enc_int(33, rng.choice([1, 2, 0, -1])),
        lambda: model.enc_int(15, rng.choice([1, 8, -5])),
        lambda: model.enc_text(13, rng.choice([b"10,20", b"1,2,3,4,5", b"x", b"7,,8", b"-1,2,3,4,5,6",
                                                b"43,107,135,135,400"])),
        lambda: model.enc_text(14, b"/srv/" + txt(20)),
        lambda: model.enc_text(28, txt(40)),
        lambda: model.enc_text(21, txt(40)),
        lambda: model.enc_int(16, rng.choice([0, 1, 1200, -9, 123456789])),
        lambda: model.enc_int(17, rng.choice([0, 150, -1, 70000])),
        lambda: model.enc_int(18, rng.choice([0, 40, -3, 2])),
        lambda: model.enc_int(19, rng.choice([11, 0, -7])),
        lambda: model.enc_int(22, rng.choice([0, 1, 3])),
        lambda: model.enc_text(23, txt(120)),
        lambda: model.enc_text(24, txt(30)),
        lambda: model.enc_text(25, txt(30)),
        lambda: model.enc_text(26, txt(30)),
        lambda: model.enc_text(27, txt(30)),
        lambda: model.enc_int(29, rng.choice([0, 1])),
        lambda: model.enc_int(30, rng.choice([0, 1])),
        lambda: model.enc_text(32, rng.choice([b"", b"/a\n", b"/a\n/b\n", b"/only", b"\n/x\n",
                                                b"".join(b"/h%d\n" % i for i in range(13)),
                                                b"/a\n/SRV/NEW\n/b\n/srv/new\n",
                                                b"".join(b"/h%d\n" % i for i in range(11)) + b"/srv/new\n"])),
        lambda: model.enc_int(35, rng.choice([0, 1, 2, -1])),
        lambda: model.enc_int(36, rng.choice([0, 1, 2, 3, -1])),
        lambda: model.enc_int(37, rng.choice([0, -1920, 70000])),
        lambda: model.enc_int(38, rng.choice([0, 35, -5])),
        lambda: model.enc_int(39, rng.choice([0, 800, -1])),
        lambda: model.enc_int(40, rng.choice([0, 600, 1 << 30])),
        lambda: model.enc_int(41, rng.choice([0, 1, 2, -1])),
        lambda: model.enc_text(42, txt(120)),
        lambda: model.enc_text(43, txt(30)),
        lambda: model.enc_int(44, rng.choice([0, 1, 2, 3, -1])),
        lambda: model.enc_int(45, rng.choice([0, 1, 2, 7])),
        lambda: model.enc_text(46, rng.choice([b"Date,From", b"subject, to ,Priority", b"", b",,",
                                                b"To,To,Date", b"X" * 120,
                                                b"RecipientCount,Folder,DateUTC," + b"Date" * 30])),
        lambda: model.enc_text(rng.choice([1, 9, 100, 127, 200]), txt(rng.choice([3, 300]))),
    ]
    for c in cands:
        if rng.random() < 0.75:
            items.append(c())
        if rng.random() < 0.1:
            items.append(c())  # a duplicate: the first one counts
    rng.shuffle(items)
    for i, it in enumerate(items):
        if rng.random() < 0.05:
            items[i] = bytes([it[0] | 0x80, 0]) + it[1:]  # a tag written in two varint bytes
    img = b"".join(items) + b"\0"
    r = rng.random()
    trailing = b"JUNK" if rng.random() < 0.2 else b""
    if r > 0.96:
        # a big unknown item bringing N to exactly 1 MiB (readable) or one byte more (refused)
        target = (1 << 20) + (1 if rng.random() < 0.5 else 0)
        rest = target - len(img) - 4  # tag byte and a 3-byte length varint
        img = model.varint(40) + model.varint(rest) + b"B" * rest + img
        assert len(img) == target
        return struct.pack("<I", len(img)) + img
    if r < 0.06:
        data = struct.pack("<I", len(img) + 10) + img  # shorter than its prefix says
    elif r < 0.1:
        data = struct.pack("<I", len(img) - 1) + img[:-1]  # no terminator
    elif r < 0.12:
        data = b"\x05\x00"
    elif r < 0.15:
        img = img[:-1] + bytes([23, 60]) + b"abc\0"  # the last item runs past the end
        data = struct.pack("<I", len(img)) + img
    else:
        data = struct.pack("<I", len(img)) + img + trailing
    return data


def image_case(cli, rng, case_no, tz, fails, work):
    set_zone(tz)
    home = os.path.join(work, "img%d-%s" % (case_no, re.sub(r"\W", "_", tz)))
    os.makedirs(os.path.join(home, "Data"))
    pf = home.encode() + b"/"
    data = random_image(rng, pf)
    with open(os.path.join(home, "Data", "Config.ini"), "wb") as fh:
        fh.write(data)
    now = now_local_serial()
    expected = model.decode_settings(data, pf, now)
    ctx = "image case %d (TZ=%s), file %r" % (case_no, tz, data[:400])
    p = run(cli, home, ["settings"], tz, check=False)
    if expected is None:
        # unreadable: the record stays as constructed, never a crash
        if p.returncode != 0:
            fails.add("settings-unreadable", "%s: exit %d err %r" % (ctx, p.returncode, p.stderr))
            return
        st = model.constructed_settings(pf, now)
        st["startLimit"] = st["endLimit"] = None
        compare_printed(fails, "settings-unreadable", st, parse_printed(p.stdout), ctx)
        return
    if p.returncode != 0:
        fails.add("settings-load", "%s: exit %d %r" % (ctx, p.returncode, p.stderr))
        return
    printed = parse_printed(p.stdout)
    for name in ("startLimit", "endLimit"):
        if expected[name] is None:  # missing tag: the clock at load time
            v = float(printed.get(name, b"0"))
            want = now - 2592000 if name == "startLimit" else now
            if abs(v - want) > 5:
                fails.add("settings-load", "%s: %s from the clock expected ~%r got %r" % (ctx, name, want, v))
    compare_printed(fails, "settings-load", expected, printed, ctx)

    # change a few settings on top of the loaded ones and compare the saved file
    hist_lines = (expected["installFolderHistory"] or b"").split(b"\n")
    folder = rng.choice([b"/srv/new", rng.choice(hist_lines).swapcase(), rng.choice(hist_lines),
                         b"/srv/" + rand_text(rng, 290, 320)])
    changes = {"installFolder": folder}
    if rng.random() < 0.5:
        changes["icsStationId"] = rand_text(rng, 90, 110, b"&<>")
    refused = None
    if rng.random() < 0.5:
        changes["messagesPerPage"] = rng.choice([1, 1000, 65])
    elif rng.random() < 0.3:
        # outside 1..1000: refused, and the file stays as it was
        refused = rng.choice([-2147483648, 2147483647, 0, 1001, 65536])
        changes["messagesPerPage"] = refused
    if rng.random() < 0.5:
        changes["endLimit"] = rng.choice([b"2024-03-10 02:30", b"2024-10-27 02:30", b"2000-02-29 00:00"])
    args = [k.encode() + b"=" + fmt_value(v) for k, v in changes.items()]
    p = run(cli, home, ["settings"] + args, tz, check=False)
    # A folder that does not fit, or holds a control character, is refused
    # (it comes first), and the file stays as it was.
    if len(folder) > 299 or model.visible(folder) != folder:
        with open(os.path.join(home, "Data", "Config.ini"), "rb") as fh:
            kept = fh.read()
        if p.returncode != 2 or b"bad value for installFolder" not in p.stderr or kept != data:
            fails.add("settings-refuse", "%s: exit %d %r, file kept %r" % (ctx, p.returncode, p.stderr, kept == data))
        return
    if refused is not None:
        with open(os.path.join(home, "Data", "Config.ini"), "rb") as fh:
            kept = fh.read()
        want_err = b"corvane-cli: bad value '%d' for messagesPerPage: a whole number from 1 to 1000 expected\n" % refused
        if p.returncode != 2 or p.stderr != want_err or kept != data:
            fails.add("settings-refuse", "%s: exit %d %r, file kept %r" % (ctx, p.returncode, p.stderr, kept == data))
        return
    if p.returncode != 0:
        fails.add("settings-set", "%s: exit %d %r for %r" % (ctx, p.returncode, p.stderr, args))
        return
    with open(os.path.join(home, "Data", "Config.ini"), "rb") as fh:
        saved = fh.read()
    st = expected
    for tag, name in ((10, "startLimit"), (11, "endLimit")):
        if st[name] is None:  # taken from the clock at load time: use the saved value
            vals = [v for t, v in model.image_items(saved[4:]) if t == tag]
            st[name] = struct.unpack("<d", vals[0])[0] if vals else 0.0
    for k, v in changes.items():
        if k == "endLimit":
            y, mo, d = int(v[0:4]), int(v[5:7]), int(v[8:10])
            v = model.serial_from_date_time(y, mo, d, int(v[11:13]), int(v[14:16]), 0)
        elif k in model.TEXT_CAPS and k != "installFolder":
            v = v[:model.TEXT_CAPS[k] - 1]
        if k != "installFolder":
            st[k] = v
    model.update_history(st, folder)
    want = model.encode_settings(st)
    if saved != want:
        fails.add("config-resave", "%s\nchanges %r\n%s" % (ctx, changes, first_diff(want, saved)))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--cli", required=True)
    ap.add_argument("--cases", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    ap.add_argument("--pat", type=float, default=0.0,
                    help="share of the cases that read a random Pat mailbox (0..1)")
    ap.add_argument("--zones", default=" ".join(ZONES), help="TZ values separated by blanks")
    a = ap.parse_args()
    if not model.VERSION:
        sys.exit("differential_test.py: CORVANE_VERSION is not set (ctest sets it from CMake's project version)")
    cli = os.path.abspath(a.cli)
    fails = Failures()
    work = tempfile.mkdtemp(prefix="corvane-diff-")
    start = time.time()
    zones = a.zones.split()
    for i in range(a.cases):
        for tz in zones:
            rng = random.Random("%d/%d/%s" % (a.seed, i, tz))
            try:
                one_case(cli, rng, i, tz, fails, work, a.pat)
            except Exception as exc:  # a crash of the program or of a run is a failure too
                fails.add("run", "case %d TZ=%s: %r" % (i, tz, exc))
            try:
                image_case(cli, rng, i, tz, fails, work)
            except Exception as exc:
                fails.add("run", "image case %d TZ=%s: %r" % (i, tz, exc))
    if not a.keep:
        subprocess.run(["rm", "-rf", work])
    else:
        print("work folder:", work)
    print("%d cases x %d zones in %.1f s" % (a.cases, len(zones), time.time() - start))
    if not fails.counts:
        print("no differences")
        return 0
    for kind, n in sorted(fails.counts.items()):
        print("=== %s: %d difference(s); the first:\n%s\n" % (kind, n, fails.first[kind]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
