#!/usr/bin/env python3
"""The CSV log as a spreadsheet reads it, end to end with corvane-cli.

Usage: csv_spreadsheet_e2e.py CORVANE_CLI CASE
  readback     every encoding and delimiter, read back with Python's csv module:
               one record per message, the right columns and texts, the
               apostrophe before text that starts like a formula (also after a
               bare CR or LF inside a field)
  libreoffice  the same files opened by LibreOffice Calc (headless); skipped
               (exit 77) when LibreOffice is not installed
"""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

WIN1252_SUBJECT = "Übung Nord – Lagebericht"  # en dash: 0x96 in Windows-1252
WIN1252_SENDER = "Señor Peña"
PAT_SUBJECT = "Relevé météo — poste 2"
PAT_CYRILLIC = "Учения: сводка"

# (folder, id, sender, recipients, subject): the texts as the window shows them.
# Hostile texts: a TAB (the index and the recipient file end their lines at
# any CR or LF), and in a Pat header a bare CR, followed by a formula.
RMS_MESSAGES = [
    ("Inbox", "RMS1", WIN1252_SENDER, ["N0CALL", "K1ABC"], WIN1252_SUBJECT),
    ("Inbox", "RMS2", "N1CALL", ["N0CALL"], 'Net; report, "one"'),
    ("Inbox", "T\t=1+1", "\t@SUM(A1)", ["N0CALL"], "\t=HYPERLINK(1)"),
]
HOSTILE_MID = "ABC\r=2+5+cmd|' /C calc'!A0"
PAT_MESSAGES = [
    ("Inbox", "PAT1", "N2CALL", ["N0CALL"], PAT_SUBJECT, "=?UTF-8?Q?Relev=C3=A9_m=C3=A9t=C3=A9o_=E2=80=94_poste_2?="),
    ("Inbox", "PAT2", "N3CALL", ["N0CALL"], PAT_CYRILLIC, "=?UTF-8?B?" +
     __import__("base64").b64encode(PAT_CYRILLIC.encode()).decode() + "?="),
    ("Inbox", HOSTILE_MID, "N4CALL", ["N0CALL"], "Sub\r=1+1\r@SUM(A1)\tx", None),
    ("Inbox", "MID\r-3+3", "N5CALL", ["N0CALL", "K\r+1"], "=HYPERLINK(1)", None),
]

ENCODINGS = ["stored", "utf8", "utf8-bom"]
DELIMITERS = {"comma": ",", "semicolon": ";", "tab": "\t"}


def formula_safe(text):
    """What the log writes for a text: an apostrophe before each line that
    starts like a formula (a CR at the very start counts as well)."""
    out = []
    line_start = True
    for i, c in enumerate(text):
        if line_start and (c in "=+-@\t" or (i == 0 and c == "\r")):
            out.append("'")
        out.append(c)
        line_start = c in "\r\n"
    return "".join(out)


def write_rms_store(root):
    data = os.path.join(root, "rms", "N0CALL", "Data")
    os.makedirs(data)
    reg, dest = b"", b""
    for i, (folder, mid, sender, recipients, subject) in enumerate(RMS_MESSAGES):
        fields = [mid.encode(), b"2026/03/14 1%d:05" % i, b"SMTP:" + sender.encode("cp1252"),
                  b"4", b"5", b"6", b"7", subject.encode("cp1252"), folder.encode()]
        reg += b"\x01".join(fields) + b"\r\n"
        for address in recipients:
            dest += mid.encode() + b"\x010\x01" + address.encode() + b"\r\n"
    with open(os.path.join(data, "Registry.txt"), "wb") as fh:
        fh.write(reg)
    with open(os.path.join(data, "Destinations.txt"), "wb") as fh:
        fh.write(dest)
    return os.path.join(root, "rms")


def write_pat_mailbox(root):
    inbox = os.path.join(root, "pat", "N0CALL", "in")
    os.makedirs(inbox)
    for i, (_, mid, sender, recipients, subject, encoded) in enumerate(PAT_MESSAGES):
        header = b"Mid: " + mid.encode() + b"\r\n"
        header += b"Date: 2026/03/14 1%d:30\r\n" % i
        header += b"From: " + sender.encode() + b"\r\n"
        header += b"Subject: " + (encoded or subject).encode() + b"\r\n"
        for address in recipients:
            header += b"To: " + address.encode() + b"\r\n"
        header += b"X-Unread: true\r\nBody: 2\r\n\r\nhi"
        with open(os.path.join(inbox, "F%d.b2f" % i), "wb") as fh:
            fh.write(header)
    return os.path.join(root, "pat")


def run(cli, home, *args):
    env = dict(os.environ, TZ="UTC")
    env.pop("CORVANE_HOME", None)
    return subprocess.run([cli, "--home", home] + list(args), capture_output=True, env=env)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: %s %s" % (name, detail))


def make_logs(cli, work, checks):
    """Writes the log of both stores in every encoding and delimiter; returns
    (store, encoding, delimiter, path, expected rows) for each."""
    logs = []
    stores = {"rms": (write_rms_store(work), [m for m in RMS_MESSAGES]),
              "pat": (write_pat_mailbox(work), [m[:5] for m in PAT_MESSAGES])}
    for store, (install, messages) in stores.items():
        home = os.path.join(work, "home-" + store)
        p = run(cli, home, "settings", "installFolder=" + install, "callSign=N0CALL",
                "folderMask=255", "noStartLimit=1", "noEndLimit=1", "timeMode=1",
                "csvColumns=Folder,Date,From,To,Subject,MessageID,RecipientCount")
        checks.check("settings of " + store, p.returncode == 0, p.stderr)
        for encoding in ENCODINGS:
            for delimiter in DELIMITERS:
                path = os.path.join(work, "%s-%s-%s.csv" % (store, encoding, delimiter))
                p = run(cli, home, "csv", "--encoding", encoding, "--delimiter=" + delimiter, path)
                checks.check("csv %s" % path, p.returncode == 0, p.stderr)
                expected = [["Folder", "Date", "From", "To", "Subject", "MessageID",
                             "RecipientCount"]]
                for i, (folder, mid, sender, recipients, subject) in enumerate(messages):
                    minute = 5 if store == "rms" else 30
                    expected.append([folder, "2026-03-14 1%d:%02dZ" % (i, minute),
                                     formula_safe(sender), formula_safe(";".join(recipients)),
                                     formula_safe(subject), formula_safe(mid),
                                     str(len(recipients))])
                logs.append((store, encoding, delimiter, path, expected))
    return logs


def expected_bytes_encoding(store, encoding):
    """How the file's texts are to be read: the stored RMS Express texts are
    Windows-1252, everything else UTF-8."""
    return "cp1252" if store == "rms" and encoding == "stored" else "utf-8"


def readback(cli, work, checks):
    for store, encoding, delimiter, path, expected in make_logs(cli, work, checks):
        with open(path, "rb") as fh:
            data = fh.read()
        name = os.path.basename(path)
        checks.check(name + " BOM", data.startswith(b"\xef\xbb\xbf") == (encoding == "utf8-bom"))
        if encoding != "stored":
            try:
                data.decode("utf-8")
                checks.check(name + " valid UTF-8", True)
            except UnicodeDecodeError as e:
                checks.check(name + " valid UTF-8", False, str(e))
        text = data.decode(expected_bytes_encoding(store, encoding))
        text = text.lstrip("\ufeff")
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=DELIMITERS[delimiter]))
        checks.check(name + " records", len(rows) == len(expected),
                     "%d records, expected %d: %r" % (len(rows), len(expected), rows))
        for got, want in zip(rows, expected):
            checks.check(name + " row", got == want, "\n  got  %r\n  want %r" % (got, want))


def libreoffice(cli, work, checks):
    office = shutil.which("libreoffice") or shutil.which("soffice")
    if office is None:
        print("SKIP: LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
        sys.exit(77)
    profile = "file://" + os.path.join(work, "lo-profile")
    logs = make_logs(cli, work, checks)
    # One LibreOffice run per import setting: separator and character set
    # (76: UTF-8, 1: Windows-1252), as a user picks them in the import dialog.
    groups = {}
    for log in logs:
        store, encoding, delimiter = log[0], log[1], log[2]
        charset = 1 if expected_bytes_encoding(store, encoding) == "cp1252" else 76
        groups.setdefault((ord(DELIMITERS[delimiter]), charset), []).append(log)
    for (separator, charset), group in sorted(groups.items()):
        out = os.path.join(work, "lo-%d-%d" % (separator, charset))
        os.makedirs(out)
        p = subprocess.run([office, "-env:UserInstallation=" + profile, "--headless",
                            "--infilter=CSV:%d,34,%d,1" % (separator, charset),
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true",
                            "--outdir", out] + [log[3] for log in group],
                           capture_output=True, timeout=600)
        checks.check("libreoffice run", p.returncode == 0, p.stderr)
        for store, encoding, delimiter, path, expected in group:
            name = "LibreOffice " + os.path.basename(path)
            converted = os.path.join(out, os.path.basename(path))
            if not os.path.exists(converted):
                checks.check(name, False, "no output: %r" % p.stdout)
                continue
            with open(converted, encoding="utf-8-sig", newline="") as fh:
                rows = list(csv.reader(fh))
            checks.check(name + " records", len(rows) == len(expected),
                         "%d records, expected %d: %r" % (len(rows), len(expected), rows))
            for got, want in zip(rows, expected):
                # Calc keeps the apostrophe of a text cell as text (the cell
                # is not evaluated) and turns the CR LF of a cell into LF.
                want = [w.replace("\r\n", "\n").replace("\r", "\n") for w in want]
                got = [g.replace("\r\n", "\n").replace("\r", "\n") for g in got]
                checks.check(name + " row", got == want, "\n  got  %r\n  want %r" % (got, want))


def main():
    cli, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    checks = Checks()
    work = tempfile.mkdtemp()
    try:
        {"readback": readback, "libreoffice": libreoffice}[case](cli, work, checks)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
