"""Independent reference model of what corvane-cli prints and writes.

Written from the documented behaviour only (standard library, no Corvane code),
so that the differential test can compare the program against it byte for byte.
Times are local to the TZ of this process.
"""

import base64
import ctypes
import math
import os
import re
import stat
import struct
import time

# ---------------------------------------------------------------- date serials

INV_DAY = 1.0 / 86400
INV_HOUR = 1.0 / 3600
INV_MIN = 1.0 / 60
DAYS_BEFORE = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
CENTURY = [0, 36524, 73048, 109572, 146096, 182621, 219145, 255669, 292193,
           328718, 365242, 401766, 438290, 474815, 511339, 547863, 584387,
           620912, 657436, 693960, 730484]
UNIX_EPOCH_DAY = 719527  # day number of 1 January 1970
# The version text in the report footer: CMake's project(VERSION), handed to
# the test through the environment.
VERSION = os.environ.get("CORVANE_VERSION", "").encode()


def is_leap(y):
    if y < 1:
        return False  # the notional year 0 counts 365 days
    return (y % 4 == 0 and y % 100 != 0) or y % 400 == 0


def serial_from_date(y, m, d):
    if y < 1 or m < 1 or m > 12 or d < 1 or d > 31:
        return 0.0
    dn = 365 * y + (y - 1) // 4 - (y - 1) // 100 + (y - 1) // 400 + DAYS_BEFORE[m - 1] + (d - 1)
    if is_leap(y) and m >= 3:
        dn += 1
    return dn * 86400.0


def to_int32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def serial_from_date_time(y, m, d, h, mi, s):
    return serial_from_date(y, m, d) + float(to_int32(3600 * h + 60 * mi + s))


def split_year_day(s):
    if not (s > 0):
        return 0, 0
    n = int((s + 0.49) * INV_DAY)
    if n >= 726832:
        y, n = 1990, n - 726832
    elif n >= 693960:
        y, n = 1900, n - 693960
    else:
        k = 0
        while k < 18 and CENTURY[k + 1] <= n:
            k += 1
        y, n = 100 * k, n - CENTURY[k]
    while True:
        ln = 366 if is_leap(y) else 365
        if n < ln:
            break
        n -= ln
        y += 1
    return y, n


def split_date(s):
    if not (s > 0):
        return 0, 0, 0
    y, r = split_year_day(s)
    lengths = [31, 29 if is_leap(y) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    m = 0
    while m < 11 and r >= lengths[m]:
        r -= lengths[m]
        m += 1
    return y, m + 1, r + 1


def utc_to_local(s):
    """Per-instant local time: the zone's offset in force at that UTC instant."""
    if s <= 0:
        return s
    unix = math.floor(s - UNIX_EPOCH_DAY * 86400.0)
    return s + time.localtime(unix).tm_gmtoff


MONTHS3 = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def trunc(x):
    return int(x)  # toward zero


def format_serial(fmt, s):
    y, mo, d = split_date(s)
    hour = trunc(math.fmod((s + 0.49) * INV_HOUR, 24))
    minute = trunc(math.fmod((s + 0.49) * INV_MIN, 60))
    mon3 = MONTHS3[mo - 1] if 1 <= mo <= 12 else ""
    out = []
    i = 0
    while i < len(fmt):
        c = fmt[i]
        if c != "%":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(fmt):
            break  # a lone trailing per cent sign: never used here
        code = fmt[i + 1]
        i += 2
        if code == "G":
            out.append("%4d-%02d-%02d %02d:%02d" % (y, mo, d, hour, minute))
        elif code == "h":
            out.append("%02d:%02d" % (hour, minute))
        elif code == "z":
            out.append("%2d-%s-%04d" % (d, mon3, y))
        elif code == "Z":
            out.append("%2d-%s-%04d %02d:%02d" % (d, mon3, y, hour, minute))
        elif code == "%":
            out.append("%")
        else:
            raise ValueError("format code not modelled: %" + code)
    return "".join(out)


def entry_time_text(dt, time_mode):
    if time_mode == 2:
        return format_serial("%G", utc_to_local(dt))
    return format_serial("%GZ", dt)


# ---------------------------------------------------------------- the store

_libc = ctypes.CDLL(None)


def parse_index_time(field):
    v = [ctypes.c_int(0) for _ in range(5)]
    _libc.sscanf(field + b"\0", b"%4d/%2d/%2d %2d:%2d", *[ctypes.byref(x) for x in v])
    y, m, d, h, mi = (x.value for x in v)
    return serial_from_date_time(y, m, d, h, mi, 0)


def store_text(data):
    nul = data.find(b"\0")
    if nul >= 0:
        data = data[:nul]
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return data


def store_lines(text):
    """Lines as kept: CR ends a line, LF dropped, 999 bytes kept, empty skipped."""
    out = []
    for raw in text.split(b"\r"):
        line = raw.replace(b"\n", b"")[:999]
        if line:
            out.append(line)
    return out


def line_fields(line, count):
    parts = [p[:99] for p in line.split(b"\x01")]
    parts += [b""] * (count - len(parts))
    return parts


def strip_smtp(text):
    return text[5:] if text[:5].lower() == b"smtp:" else text


FOLDER_NAMES = [(b"outbox", 4), (b"sent items", 8), (b"inbox", 1), (b"read items", 2),
                (b"saved items", 16), (b"drafts", 32), (b"deleted items", 64)]
FOLDER_WORDS = {1: "Inbox", 2: "Read", 4: "Outbox", 8: "Sent", 16: "Saved", 32: "Drafts",
                64: "Deleted"}


class Entry:
    __slots__ = ("message_id", "date_time", "sender", "subject", "folder", "load_order",
                 "recipients")


def store_file(install_folder, call_sign, name):
    base = install_folder if install_folder.endswith(b"/") else install_folder + b"/"
    for path in (base + call_sign + b"/Data/" + name, base + b"Data/" + name):
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError:
            continue
    return None


def store_found(install_folder, call_sign):
    """Whether a message index (or a Pat mailbox) can be read at all: without
    one the report commands fail and write nothing."""
    call_sign = call_sign.upper()
    if store_file(install_folder, call_sign, b"Registry.txt") is not None:
        return True
    return pat_mailbox(install_folder, call_sign) is not None


def load_store(install_folder, call_sign):
    """The ordered message list, recipients attached."""
    call_sign = call_sign.upper()
    base = install_folder if install_folder.endswith(b"/") else install_folder + b"/"
    if not any(os.path.lexists(p) for p in (base + call_sign + b"/Data/Registry.txt",
                                            base + b"Data/Registry.txt")):
        mailbox = pat_mailbox(install_folder, call_sign)
        if mailbox is not None:
            entries, _ = load_pat(mailbox)
            entries.sort(key=lambda e: (e.date_time, e.load_order))
            return entries
    reg = store_file(install_folder, call_sign, b"Registry.txt")
    entries = []
    if reg is not None:
        for line in store_lines(store_text(reg)):
            f = line_fields(line, 9)
            e = Entry()
            e.load_order = len(entries)
            e.message_id = f[0]
            e.date_time = parse_index_time(f[1])
            e.sender = strip_smtp(f[2])
            e.subject = f[7]
            low = f[8].lower()
            e.folder = next((v for n, v in FOLDER_NAMES if n == low), 128)
            e.recipients = []
            entries.append(e)
    dest = store_file(install_folder, call_sign, b"Destinations.txt")
    if dest is not None:
        first = {}
        for e in entries:
            first.setdefault(e.message_id, e)
        for line in store_lines(store_text(dest)):
            f = line_fields(line, 3)
            e = first.get(f[0])
            if e is not None:
                e.recipients.append(strip_smtp(f[2]))
    entries.sort(key=lambda e: (e.date_time, e.load_order))
    return entries


# ---------------------------------------------------------------- Pat mailboxes

PAT_FOLDERS = [(b"in", 1), (b"out", 4), (b"sent", 8), (b"archive", 16)]
PAT_READ_LIMIT = 65536
PAT_TEXT_LIMIT = 255


def _join(a, b):
    return a + b if a.endswith(b"/") else a + b"/" + b


def pat_mailbox(install_folder, call_sign):
    """installFolder/CALL, else installFolder, when it holds one of the four folders."""
    for folder in (_join(install_folder, call_sign), install_folder):
        if any(os.path.isdir(_join(folder, name)) for name, _ in PAT_FOLDERS):
            return folder
    return None


def pat_header_lines(data):
    """The unfolded lines of the header block, or None when no empty line ends it."""
    lines = []
    pos = 0
    while True:
        lf = data.find(b"\n", pos)
        if lf < 0:
            return None
        line = data[pos:lf]
        if line.endswith(b"\r"):
            line = line[:-1]
        if not line:
            return lines
        if lines and line[:1] in (b" ", b"\t"):
            lines[-1] = lines[-1].rstrip(b" \t") + b" " + line.lstrip(b" \t")
        else:
            lines.append(line)
        pos = lf + 1


def _valid_utf8(b):
    try:
        b.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def cut_text(b, limit=PAT_TEXT_LIMIT):
    if len(b) <= limit:
        return b
    if not _valid_utf8(b):
        return b[:limit]
    cut = b[:limit]
    while not _valid_utf8(cut):
        cut = cut[:-1]
    return cut


def _cp1252(raw):
    out = []
    for byte in raw:
        try:
            out.append(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            out.append(chr(byte))  # the five unassigned bytes: C1 controls
    return "".join(out)


_CHARSETS = {b"utf-8": lambda r: r.decode("utf-8"),
             b"iso-8859-1": lambda r: r.decode("latin-1"),
             b"iso-8859-15": lambda r: r.decode("iso8859-15"),
             b"windows-1252": _cp1252,
             b"us-ascii": lambda r: r.decode("ascii")}
_WORD = re.compile(rb"=\?([!->@-~]+)\?([QqBb])\?([!->@-~]*)\?=")


def _q_decode(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i:i + 1]
        if c == b"_":
            out += b" "
        elif c == b"=":
            hexpart = text[i + 1:i + 3]
            if len(hexpart) != 2 or not re.fullmatch(rb"[0-9A-Fa-f]{2}", hexpart):
                raise ValueError("bad escape")
            out.append(int(hexpart, 16))
            i += 2
        else:
            out += c
        i += 1
    return bytes(out)


def _decode_word(m):
    conv = _CHARSETS.get(m.group(1).lower())
    if conv is None:
        return None
    try:
        if m.group(2) in b"Qq":
            raw = _q_decode(m.group(3))
        else:
            raw = base64.b64decode(m.group(3), validate=True)
        return conv(raw).encode("utf-8")
    except (ValueError, UnicodeDecodeError):
        return None


def pat_subject(value):
    """RFC 2047 words decoded; other bytes as they are (valid UTF-8) or as Windows-1252."""
    plain_utf8 = _valid_utf8(value)

    def plain(b):
        return b if plain_utf8 else _cp1252(b).encode("utf-8")

    out = b""
    start = 0      # text not yet written
    after_word = False
    pos = 0
    while True:
        m = _WORD.search(value, pos)
        if m is None:
            break
        decoded = _decode_word(m)
        if decoded is None:
            pos = m.start() + 1
            continue
        between = value[start:m.start()]
        if not (after_word and between.strip(b" \t") == b""):
            out += plain(between)
        out += decoded
        after_word = True
        start = pos = m.end()
    return out + plain(value[start:])


_MONTHS = [b"jan", b"feb", b"mar", b"apr", b"may", b"jun", b"jul", b"aug", b"sep", b"oct",
           b"nov", b"dec"]
_NUMERIC_DATE = re.compile(rb"(\d{4})([/.-])(\d{2})\2(\d{2}) (\d{2}):(\d{2})")
_RFC5322_DATE = re.compile(
    rb"(?:(?:mon|tue|wed|thu|fri|sat|sun)[ \t]*,[ \t]*)?(\d{1,2})[ \t]+([a-z]{3})[ \t]+(\d{4})"
    rb"[ \t]+(\d{2}):(\d{2})(?::(\d{2}))?[ \t]+([+-])(\d{2})(\d{2})", re.I)


def _real_date(y, mo, d, h, mi):
    if y < 1 or not 1 <= mo <= 12 or h > 23 or mi > 59:
        return False
    days = [31, 29 if is_leap(y) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][mo - 1]
    return 1 <= d <= days


def pat_date(value):
    m = _NUMERIC_DATE.fullmatch(value)
    if m:
        y, mo, d, h, mi = (int(m.group(i)) for i in (1, 3, 4, 5, 6))
        return serial_from_date_time(y, mo, d, h, mi, 0) if _real_date(y, mo, d, h, mi) else 0
    m = _RFC5322_DATE.fullmatch(value)
    if not m or m.group(2).lower() not in _MONTHS:
        return 0
    d, y, h, mi = int(m.group(1)), int(m.group(3)), int(m.group(4)), int(m.group(5))
    mo = _MONTHS.index(m.group(2).lower()) + 1
    sec = int(m.group(6) or 0)
    zh, zm = int(m.group(8)), int(m.group(9))
    if not _real_date(y, mo, d, h, mi) or sec > 60 or zh > 23 or zm > 59:
        return 0
    offset = (zh * 60 + zm) * (-1 if m.group(7) == b"-" else 1)
    utc = serial_from_date_time(y, mo, d, h, mi, 0) - offset * 60
    return utc if utc > 0 else 0


def pat_entry(data, folder_flag):
    """The entry of one message file, or None when it is skipped."""
    lines = pat_header_lines(data[:PAT_READ_LIMIT])
    if lines is None:
        return None
    first = {}
    to, cc = [], []
    for line in lines:
        if b":" not in line:
            continue
        key, value = line.split(b":", 1)
        key = key.lower()
        value = value.strip(b" \t")
        if key in (b"mid", b"date", b"from", b"subject", b"x-unread"):
            first.setdefault(key, value)
        elif key == b"to" and value:
            to.append(value)
        elif key == b"cc" and value:
            cc.append(value)
    if not first.get(b"mid"):
        return None
    e = Entry()
    e.message_id = cut_text(first[b"mid"])
    e.sender = cut_text(strip_smtp(first.get(b"from", b"")))
    e.subject = cut_text(pat_subject(first.get(b"subject", b"")))
    e.date_time = pat_date(first.get(b"date", b""))
    e.recipients = [cut_text(strip_smtp(v)) for v in to + cc]
    e.folder = folder_flag
    if folder_flag == 1 and first.get(b"x-unread", b"").lower() != b"true":
        e.folder = 2
    return e


def pat_user_folders(mailbox):
    """The mailbox's folders of the user's own, in byte order (read as Other)."""
    try:
        names = sorted(os.listdir(mailbox))
    except OSError:
        return []
    known = [name for name, _ in PAT_FOLDERS]
    return [n for n in names if not n.startswith(b".") and n not in known
            and os.path.isdir(_join(mailbox, n))]


def load_pat(mailbox):
    """The entries of a Pat mailbox in load order, and the number of files skipped."""
    entries = []
    skipped = 0
    seen = set()
    folders = PAT_FOLDERS + [(n, 128) for n in pat_user_folders(mailbox)]
    for name, flag in folders:
        folder = _join(mailbox, name)
        try:
            names = sorted(os.listdir(folder))
        except OSError:
            continue
        for file_name in names:
            if file_name.startswith(b".") or not file_name.lower().endswith(b".b2f"):
                continue
            path = _join(folder, file_name)
            e = None
            try:
                if stat.S_ISREG(os.stat(path).st_mode):
                    with open(path, "rb") as f:
                        e = pat_entry(f.read(PAT_READ_LIMIT), flag)
            except OSError:
                e = None
            if e is None:
                skipped += 1
                continue
            # a copy in a folder of the user's own is listed once
            if flag == 128 and e.message_id in seen:
                continue
            seen.add(e.message_id)
            e.load_order = len(entries)
            entries.append(e)
    return entries, skipped


# ---------------------------------------------------------------- settings

TEXT_CAPS = {"callSign": 15, "installFolder": 300, "icsPdfPath": 300, "csvPath": 300,
             "icsTaskNumber": 100, "icsOperationalPeriod": 100, "icsTaskName": 100,
             "icsOperatorName": 100, "icsStationId": 100, "icsNetName": 100,
             "icsPreparedBy": 100}
INT_FIELDS = ["timeMode", "listSortKey", "pageWidth", "columnWidth", "reservedLayoutValue",
              "messagesPerPage", "windowLeft", "windowTop", "windowWidth", "windowHeight"]
# Enumerated settings: stored number -> the word the print-out and NAME=VALUE use.
PAPER_WORDS = [b"a4", b"letter"]
ENGINE_WORDS = [b"auto", b"builtin", b"converter"]
FORM_WORDS = [b"classic", b"numbered"]
MAX_MESSAGES_PER_PAGE = 1000
# The CSV log's choices: encoding and delimiter by their words, the columns as names.
CSV_ENCODING_WORDS = [b"stored", b"utf8", b"utf8-bom"]
CSV_DELIMITER_WORDS = [b"comma", b"semicolon", b"tab"]
CSV_DELIMITERS = [b",", b";", b"\t"]
CSV_COLUMNS = [b"Date", b"ShortDate", b"From", b"To", b"Subject", b"MessageID", b"Folder",
               b"DateUTC", b"RecipientCount"]
DEFAULT_CSV_COLUMNS = b"Date,ShortDate,From,To,Subject,MessageID"
BOOL_FIELDS = ["noStartLimit", "noEndLimit", "combineRecipients", "openPdfAfter", "openCsvAfter",
               "omitServiceMessages", "stationNumbers", "showJournal"]
# Winlink's own addresses: a message from one, or to them only, is service traffic.
SERVICE_ADDRESSES = [b"SYSTEM", b"SERVICE", b"QTH", b"INQUIRY"]


def is_service_address(a):
    a = a.upper()
    if a.startswith(b"SMTP:"):
        a = a[5:]
    if a.endswith(b"@WINLINK.ORG"):
        a = a[:-12]
    return a in SERVICE_ADDRESSES


def is_service(e):
    return is_service_address(e.sender) or (
        bool(e.recipients) and all(is_service_address(r) for r in e.recipients))


def default_install_folder():
    return os.path.expanduser("~").encode() + b"/.wine/drive_c/RMS Express"


def constructed_settings(program_folder, now):
    return {
        "callSign": b"", "programFolder": program_folder, "installFolder": default_install_folder(),
        "icsPdfPath": b"", "csvPath": b"", "installFolderHistory": None,
        "startLimit": now - 2592000, "noStartLimit": 1, "endLimit": now, "timeMode": 2,
        "noEndLimit": 1, "folderMask": 15, "columnWidths": [43, 107, 135, 135, 400],
        "listSortKey": 1, "pageWidth": 1200, "columnWidth": 150, "reservedLayoutValue": 11,
        "messagesPerPage": 40, "combineRecipients": 1, "icsTaskNumber": b"",
        "icsOperationalPeriod": b"", "icsTaskName": b"", "icsOperatorName": b"",
        "icsStationId": b"", "openPdfAfter": 1, "openCsvAfter": 1, "paperSize": 0, "pdfEngine": 0,
        "windowLeft": 0, "windowTop": 0, "windowWidth": 0, "windowHeight": 0,
        "formLayout": 0, "icsNetName": b"", "icsPreparedBy": b"",
        "csvEncoding": 0, "csvDelimiter": 0, "csvColumns": DEFAULT_CSV_COLUMNS,
        "omitServiceMessages": 0,
        "stationNumbers": 0, "stationNumberPrefix": b"", "showJournal": 1,
    }


def varint(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def enc_int(tag, v):
    u = v & 0xFFFFFFFF
    val = bytearray()
    while True:
        val.append(u & 0xFF)
        u >>= 8
        if u == 0:
            break
    return varint(tag) + bytes([len(val)]) + bytes(val)


def enc_text(tag, t):
    t = t or b""
    return varint(tag) + varint(len(t)) + t


def enc_double(tag, d):
    return varint(tag) + b"\x08" + struct.pack("<d", d)


def encode_settings(s):
    """The whole Config.ini file: length prefix and item image."""
    img = b"".join([
        enc_text(34, s["callSign"]), enc_int(12, s["folderMask"]), enc_double(10, s["startLimit"]),
        enc_int(31, 1 if s["noStartLimit"] else 0), enc_double(11, s["endLimit"]),
        enc_int(20, 1 if s["noEndLimit"] else 0), enc_int(33, s["timeMode"]),
        enc_int(15, s["listSortKey"]),
        enc_text(13, ("%d,%d,%d,%d,%d" % tuple(s["columnWidths"])).encode()),
        enc_text(14, s["installFolder"]), enc_text(28, s["icsPdfPath"]), enc_text(21, s["csvPath"]),
        enc_int(16, s["pageWidth"]), enc_int(17, s["columnWidth"]), enc_int(18, s["messagesPerPage"]),
        enc_int(19, s["reservedLayoutValue"]), enc_int(22, 1 if s["combineRecipients"] else 0),
        enc_text(23, s["icsTaskNumber"]), enc_text(24, s["icsOperationalPeriod"]),
        enc_text(25, s["icsTaskName"]), enc_text(26, s["icsOperatorName"]),
        enc_text(27, s["icsStationId"]), enc_int(29, 1 if s["openPdfAfter"] else 0),
        enc_int(30, 1 if s["openCsvAfter"] else 0), enc_text(32, s["installFolderHistory"]),
        # items added in 1.10 follow the history, before the terminator
        enc_int(35, s["paperSize"]), enc_int(36, s["pdfEngine"]), enc_int(37, s["windowLeft"]),
        enc_int(38, s["windowTop"]), enc_int(39, s["windowWidth"]), enc_int(40, s["windowHeight"]),
        # the numbered form (1.11)
        enc_int(41, s["formLayout"]), enc_text(42, s["icsNetName"]), enc_text(43, s["icsPreparedBy"]),
        enc_int(44, s["csvEncoding"]), enc_int(45, s["csvDelimiter"]),
        enc_text(46, s["csvColumns"]), enc_int(47, 1 if s["omitServiceMessages"] else 0),
        # the journal
        enc_int(48, 1 if s["stationNumbers"] else 0), enc_text(49, s["stationNumberPrefix"]),
        enc_int(50, 1 if s["showJournal"] else 0),
    ]) + b"\0"
    return struct.pack("<I", len(img)) + img


class BadImage(Exception):
    pass


def _varint_at(img, pos):
    val, shift = 0, 0
    while True:
        if pos >= len(img):
            raise BadImage("varint past the end")
        b = img[pos]
        pos += 1
        val |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return val, pos


def image_items(img):
    """(tag, value) in image order; raises BadImage for a damaged image."""
    items, pos = [], 0
    while True:
        tag, pos = _varint_at(img, pos)
        if tag == 0:
            return items
        ln, pos = _varint_at(img, pos)
        if pos + ln > len(img):
            raise BadImage("item past the end")
        items.append((tag, img[pos:pos + ln]))
        pos += ln


def decode_settings(file_bytes, program_folder, now):
    """Settings after loading the file over freshly constructed ones; None = unreadable."""
    s = constructed_settings(program_folder, now)
    if len(file_bytes) < 4:
        return None
    n = struct.unpack("<I", file_bytes[:4])[0]
    if n > 1 << 20 or len(file_bytes) - 4 < n:
        return None
    try:
        items = image_items(file_bytes[4:4 + n])
    except BadImage:
        return None
    first = {}
    for tag, val in items:
        first.setdefault(tag, val)

    def get_int(tag):
        v = first[tag]
        r = 0
        for i, b in enumerate(v[:4]):
            r |= b << (8 * i)
        return to_int32(r)

    def text(tag, cap):
        return first[tag][:cap - 1]

    s["callSign"] = text(34, 15) if 34 in first else b""
    s["folderMask"] = (get_int(12) & 0xFFFFFFFF) if 12 in first else 15
    s["endLimit"] = struct.unpack("<d", first[11][:8])[0] if 11 in first else None
    s["startLimit"] = struct.unpack("<d", first[10][:8])[0] if 10 in first else None
    s["noStartLimit"] = (1 if get_int(31) else 0) if 31 in first else 1
    s["noEndLimit"] = (1 if get_int(20) else 0) if 20 in first else 1
    s["timeMode"] = get_int(33) if 33 in first else 2
    if 13 in first:
        widths = parse_widths(text(13, 200))
        for i, w in enumerate(widths):
            s["columnWidths"][i] = w
    s["installFolder"] = text(14, 300) if 14 in first else default_install_folder()
    s["icsPdfPath"] = text(28, 300) if 28 in first else b""
    s["csvPath"] = text(21, 300) if 21 in first else program_folder + b"Data/MessageLog.csv"
    s["pageWidth"] = get_int(16) if 16 in first else 1500
    s["columnWidth"] = get_int(17) if 17 in first else 150
    s["messagesPerPage"] = get_int(18) if 18 in first else 40
    s["reservedLayoutValue"] = get_int(19) if 19 in first else 11
    s["combineRecipients"] = (1 if get_int(22) else 0) if 22 in first else 1
    for tag, name in ((23, "icsTaskNumber"), (24, "icsOperationalPeriod"), (25, "icsTaskName"),
                      (26, "icsOperatorName"), (27, "icsStationId")):
        s[name] = text(tag, 100) if tag in first else b""
    s["openPdfAfter"] = (1 if get_int(29) else 0) if 29 in first else 1
    s["openCsvAfter"] = (1 if get_int(30) else 0) if 30 in first else 1
    # a number this version does not know reads as the default
    s["paperSize"] = 1 if 35 in first and get_int(35) == 1 else 0
    s["pdfEngine"] = get_int(36) if 36 in first and get_int(36) in (1, 2) else 0
    for tag, name in ((37, "windowLeft"), (38, "windowTop"), (39, "windowWidth"), (40, "windowHeight")):
        s[name] = get_int(tag) if tag in first else 0
    s["formLayout"] = 1 if 41 in first and get_int(41) == 1 else 0
    for tag, name in ((42, "icsNetName"), (43, "icsPreparedBy")):
        s[name] = text(tag, 100) if tag in first else b""
    s["csvEncoding"] = get_int(44) if 44 in first and get_int(44) in (1, 2) else 0
    s["csvDelimiter"] = get_int(45) if 45 in first and get_int(45) in (1, 2) else 0
    columns = stored_csv_columns(text(46, 100)) if 46 in first else None
    s["csvColumns"] = columns or DEFAULT_CSV_COLUMNS
    s["omitServiceMessages"] = (1 if get_int(47) else 0) if 47 in first else 0
    s["stationNumbers"] = (1 if get_int(48) else 0) if 48 in first else 0
    s["stationNumberPrefix"] = text(49, 21) if 49 in first else b""
    s["showJournal"] = (1 if get_int(50) else 0) if 50 in first else 1
    if 32 in first:
        s["installFolderHistory"] = first[32]
        s["installFolder"] = first[32].split(b"\n")[0][:299]
    elif s["installFolder"]:
        s["installFolderHistory"] = s["installFolder"] + b"\n"
    else:
        s["installFolderHistory"] = None
    return s


def _csv_column(name):
    name = name.strip(b" \t").lower()
    for c in CSV_COLUMNS:
        if c.lower() == name:
            return c
    return None


def stored_csv_columns(t):
    """The known names of a stored csvColumns text, each once, in order; None when none."""
    out = []
    for name in t.split(b","):
        c = _csv_column(name)
        if c is not None and c not in out:
            out.append(c)
    return b",".join(out) or None


def parse_csv_columns(t):
    """csvColumns=VALUE: the canonical text, or None when it is refused."""
    out = []
    for name in t.split(b","):
        c = _csv_column(name)
        if c is None or c in out:
            return None
        out.append(c)
    return b",".join(out)


def parse_widths(t):
    """sscanf "%ld,%ld,%ld,%ld,%ld": the widths read before the first mismatch."""
    v = [ctypes.c_long(0) for _ in range(5)]
    got = _libc.sscanf(t + b"\0", b"%ld,%ld,%ld,%ld,%ld", *[ctypes.byref(x) for x in v])
    return [to_int32(x.value) for x in v[:max(got, 0)]]


def update_history(s, folder):
    """The settings dialog's OK: folder goes to the head of the history."""
    folder = folder[:299]
    if folder:
        entry = folder + b"\n"
        hist = s["installFolderHistory"]
        if hist is None:
            hist = entry
        elif not hist.startswith(entry):
            lines = hist.split(b"\n")
            trailing = hist.endswith(b"\n")
            if trailing:
                lines = lines[:-1]
            withnl = [ln + b"\n" for ln in lines]
            if not trailing and withnl:
                withnl[-1] = lines[-1]
            for i, ln in enumerate(withnl):
                if ln.lower() == entry.lower():
                    del withnl[i]
                    break
            hist = entry + b"".join(withnl[:10])
        s["installFolderHistory"] = hist
    h = s["installFolderHistory"]
    s["installFolder"] = h.split(b"\n")[0][:299] if h is not None else b""


# ---------------------------------------------------------------- filter and list

def display_time(e, s):
    return utc_to_local(e.date_time) if s["timeMode"] == 2 else e.date_time


def passes(e, s):
    if not (e.folder & s["folderMask"]):
        return False
    if s.get("omitServiceMessages") and is_service(e):
        return False
    v = display_time(e, s)
    if not s["noStartLimit"] and v < s["startLimit"]:
        return False
    if not s["noEndLimit"] and v > s["endLimit"]:
        return False
    return True


def visible(t):
    """Control characters (C0, DEL, C1 in UTF-8) as escapes; every other byte as it is."""
    out = bytearray()
    i = 0
    while i < len(t):
        b = t[i]
        if b == 0xC2 and i + 1 < len(t) and 0x80 <= t[i + 1] <= 0x9F:
            out += b"\\u00%02x" % t[i + 1]
            i += 2
            continue
        if b < 0x20 or b == 0x7F:
            out += {0x0A: b"\\n", 0x0D: b"\\r", 0x09: b"\\t"}.get(b, b"\\x%02x" % b)
        else:
            out.append(b)
        i += 1
    return bytes(out)


def list_output(entries, s):
    out = bytearray()
    for e in entries:
        if not passes(e, s):
            continue
        out += b"\t".join([FOLDER_WORDS.get(e.folder, "Other").encode(),
                           entry_time_text(e.date_time, s["timeMode"]).encode(), visible(e.sender),
                           visible(b";".join(e.recipients)), visible(e.subject)]) + b"\n"
    return bytes(out)


# ---------------------------------------------------------------- CSV

def csv_quote(t):
    return b'"' + t.replace(b'"', b'""') + b'"'


# Cells from the store that a spreadsheet would take for a formula are
# written with an apostrophe in front (OWASP's rule for CSV), and so is every
# line inside a cell (after a CR or LF) that starts like one. A CR counts at
# the start of the cell only.
def as_text_cell(t):
    out = bytearray()
    line_start = True
    for i, c in enumerate(t):
        if line_start and (c in b"=+-@\t" or (i == 0 and c == 13)):
            out += b"'"
        out.append(c)
        line_start = c in (10, 13)
    return bytes(out)


def csv_output(entries, s):
    enc = s.get("csvEncoding", 0)
    delim = CSV_DELIMITERS[s.get("csvDelimiter", 0)]
    columns = s.get("csvColumns", DEFAULT_CSV_COLUMNS).split(b",")
    shown = decode_text if enc else (lambda t: t)
    out = bytearray(b"\xef\xbb\xbf" if enc == 2 else b"")
    out += delim.join(columns) + b"\r\n"
    rows = 0
    for e in entries:
        if not passes(e, s):
            continue
        t = display_time(e, s)
        y, mo, d = split_date(t)
        u = t + 0.4
        hour = trunc(math.fmod(u * INV_HOUR, 24))
        minute = trunc(math.fmod(u * INV_MIN, 60))
        mid = shown(e.message_id)
        if delim in mid or any(ch in mid for ch in (b'"', b"\r", b"\n")):
            mid = csv_quote(as_text_cell(mid))
        else:
            mid = as_text_cell(mid)
        cells = {
            b"Date": csv_quote(entry_time_text(e.date_time, s["timeMode"]).encode()),
            b"ShortDate": ('"%04d%02d%02d%02d%02d"' % (y, mo, d, hour, minute)).encode(),
            b"From": csv_quote(as_text_cell(shown(e.sender))),
            b"Subject": csv_quote(as_text_cell(shown(e.subject))),
            b"MessageID": mid,
            b"Folder": csv_quote(FOLDER_WORDS.get(e.folder, "Other").encode()),
            b"DateUTC": csv_quote(entry_time_text(e.date_time, 1).encode()),
            b"RecipientCount": str(len(e.recipients)).encode(),
        }
        tos = [e.recipients] if s["combineRecipients"] else [[r] for r in e.recipients]
        for to in tos:
            cells[b"To"] = csv_quote(as_text_cell(b";".join(shown(r) for r in to)))
            out += delim.join(cells[c] for c in columns) + b"\r\n"
            rows += 1
    return bytes(out), rows


# ---------------------------------------------------------------- ICS-309

_CP1252_HIGH = [0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D,
                0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178]


def decode_text(t):
    """UTF-8 of a store or header text: the bytes when valid UTF-8, else read as Windows-1252."""
    try:
        t.decode("utf-8")
        return t
    except UnicodeDecodeError:
        return "".join(chr(_CP1252_HIGH[b - 0x80] if 0x80 <= b < 0xA0 else b) for b in t).encode("utf-8")


def esc(t):
    t = decode_text(t)
    return t.replace(b"&", b"&amp;").replace(b"<", b"&lt;").replace(b">", b"&gt;")


def _c_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def _i32(v):
    return to_int32(v)


def _walk_page(entries, start, cursor, s, M, rows):
    """One page from (start, cursor) by the pagination rule.

    Appends (entry, recipient-or-None-for-combined) to rows; returns
    (next_start, next_cursor, used) with next_start None when no page follows,
    or None when there is no page at all.
    """
    n = len(entries)
    i = start
    while i < n and not passes(entries[i], s):
        i += 1
    if i >= n:
        return None
    used = 0.0
    last = None
    next_cursor = None
    if s["combineRecipients"]:
        while i < n:
            e = entries[i]
            if not passes(e, s):
                i += 1
                continue
            if last is not None:
                k = len(e.recipients)
                t = (k - 1) * 0.703 + used + 1
                if t > M:
                    break
            rows.append((e, None))
            used += 1
            for _ in e.recipients[1:]:
                used += 0.703
            last = i
            i += 1
    else:
        full = False
        while i < n and not full:
            e = entries[i]
            if not passes(e, s):
                i += 1
                continue
            if used + 1 > M:
                break
            last = i
            r = cursor if cursor is not None else 0
            cursor = None
            while r < len(e.recipients):
                if used + 1 > M:
                    next_cursor = r
                    full = True
                    break
                rows.append((e, e.recipients[r]))
                used += 1
                r += 1
            i += 1
    if last is None:
        return None, None, used
    if next_cursor is not None:
        return last, next_cursor, used
    j = last + 1
    while j < n and not passes(entries[j], s):
        j += 1
    return (j if j < n else None), None, used


def ics_document(entries, s, prepared_date="DD-MMM-YYYY", prepared_time="HH:MM",
                 generated="YYYY-MM-DD HH:MM"):
    """The HTML document with "\\n" line ends (the file has CR LF)."""
    W = _i32(s["pageWidth"])
    C = _i32(s["columnWidth"])
    M = min(max(s["messagesPerPage"], 1), MAX_MESSAGES_PER_PAGE)
    P = 3
    out = bytearray(b"<htm><body>\n")
    # count pass
    N = 0
    start, cursor = (0 if entries else None), None
    while start is not None:
        res = _walk_page(entries, start, cursor, s, M, [])
        if res is None:
            break
        N += 1
        start, cursor, _ = res
    # A selection without messages is one page of the empty form.
    N = max(N, 1)
    # write pass
    pn = 1
    start, cursor = 0, None
    hdr = {k: esc(s[k]) for k in ("icsTaskNumber", "icsOperationalPeriod", "icsTaskName",
                                  "icsOperatorName", "icsStationId")}
    while start is not None:
        rows = []
        res = _walk_page(entries, start, cursor, s, M, rows)
        if res is None:
            if pn > 1:
                break
            res = None, None, 0.0  # the empty form
        nstart, ncursor, used = res
        p = bytearray()

        def a(fmt, *vals):
            p.extend(fmt % vals if vals else fmt)
        if pn < N:
            a(b'<div style="PAGE-BREAK-AFTER:always;">\n')
        a(b'<table border="1"  cellspacing="0" cellpadding="0" style="font-family:Arial;"width:%dpx;">\n', W)
        a(b"<tr><td>\n")
        a(b'<table border="1"  cellspacing="0" cellpadding="%d" frame="void" style="font-family:Arial;"><tr><td width="%d"><b><big>COMMUNICATIONS LOG</big></b></td>', P, _c_div(W, 3))
        a(b'<td width="%d"><b><big>TASK # %s</big></b></td>', _c_div(W, 3), hdr["icsTaskNumber"])
        a(b'<td width="%d"><table border="0"  cellspacing="0" cellpadding="%d" frame="void" style="font-family:Arial;"><tr><td>DATE PREPARED: %s</td></tr><tr><td>TIME PREPARED: %s</td></tr></table></td>\n',
          _c_div(W, 3), P, prepared_date.encode(), prepared_time.encode())
        a(b"</tr></table></td></tr>\n")
        a(b'<tr><td><table border="1"  cellspacing="0" cellpadding="%d" frame="void"style="font-family:Arial;">\n', P)
        a(b'<tr><td width="%d">OPERATIONAL PERIOD # %s</td><td width="%d">TASK NAME: %s</td></tr></table></td></tr>\n',
          _c_div(W, 2), hdr["icsOperationalPeriod"], _c_div(W, 2), hdr["icsTaskName"])
        a(b'<tr><td><table border="1"  cellspacing="0" cellpadding="%d" frame="void" style="font-family:Arial;"><tr><td width="%d">RADIO OPERATOR NAME: %s</td><td width="%d">STATION I.D. %s</td></tr></table></td></tr>\n',
          P, _c_div(_i32(2 * W), 3), hdr["icsOperatorName"], _c_div(W, 3), hdr["icsStationId"])
        a(b'<tr><td align="center" style="background-color:rgb(210,210,210)"><b>LOG</b></td></tr>\n')
        a(b'<tr><td><table border="1" cellspacing="0" cellpadding="%d" style="font-family:Arial;"\n', P)
        a(b'<tr><td style="width:%dpx" align="center"><b>TIME</b></td><td style="width:%dpx" align="center"><b>FROM</b></td><td style="width:%dpx" align="center"><b>TO</b></td><td style="width:%dpx" align="center"><b>SUBJECT</b></td></tr>\n',
          _c_div(_i32(3 * C), 2), C, C, _i32(W - _i32(3 * C)))
        for e, rcpt in rows:
            tt = entry_time_text(e.date_time, s["timeMode"]).encode()
            if tt.startswith(b" "):
                tt = b"&nbsp" + tt
            a(b"<tr>")
            a(b'<td style="width:%dpx;white-space:nowrap" align="right">%s</td>', C, tt)
            a(b'<td style="width:%dpx;white-space:nowrap">%s</td>', C, esc(e.sender))
            a(b'<td style="width:%dpx;white-space:nowrap">', C)
            if rcpt is None:
                a(b"<br>".join(esc(r) for r in e.recipients))
            else:
                a(esc(rcpt))
            a(b"</td>")
            a(b'<td style="width:%dpx;white-space:nowrap">%s</td>', _i32(W - _i32(3 * C)), esc(e.subject))
            a(b"</font></tr>\n")
        while used + 1 <= M:
            a(b"<tr>")
            for w in (C, C, C, _i32(W - _i32(3 * C))):
                a(b'<td style="width:%dpx">&nbsp</td>', w)
            a(b"</tr>\n")
            used += 1
        a(b"</table></td></tr>\n")
        a(b'<tr><td><table border="1"  cellspacing="0" cellpadding="%d" frame="void" style="font-family:Arial;"><tr><td style="width:%dpx">Page %d of %d</td><td  style="width:%dpx" align="center"><b>ICS 309</b></td></tr></table></td></tr>\n',
          P, _i32(W - C), pn, N, C)
        a(b'<tr><td><table border="0" cellspacing="0" cellpadding="1" frame="void" style="font-family:Arial;"><tr><td align="right" style="width:%dpx">ICS-309 report generated by Corvane version %s on %s</td></tr></table></td></tr>\n',
          W, VERSION, generated.encode())
        a(b"</table>\n")
        a(b"</table>\n")
        if pn < N:
            a(b"</div>\n")
        out += p
        pn += 1
        start, cursor = nstart, ncursor
    out += b"</body></html>\n"
    return bytes(out)
