#!/usr/bin/env python3
"""Writes the sample message store of station N0CALL under examples/rms-express.

The store is made up for Corvane: a county ARES exercise on 3-4 October 2026
with a few messages before and after it, one winter net in January (so that
daylight saving matters when times are shown in local time), messages in all
seven mail folders and in one folder Corvane does not know, and a few odd
lines. All call signs and addresses are fictional. The output is the same on
every run.
"""
import hashlib
import os
import sys

SEP = "\x01"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "rms-express")

STATION = "N0CALL"

# (date UTC, folder, sender, subject, recipients, via)
MESSAGES = [
    ("2026/01/17 01:12", "Read Items", "SMTP:net.control@example.org", "Winter net check-in roster", ["N0CALL", "K0TEST"], "Telnet"),
    ("2026/01/17 01:40", "Sent Items", STATION, "RE: Winter net check-in roster", ["SMTP:net.control@example.org"], "Telnet"),
    ("2026/01/17 02:05", "Read Items", "W0DRL", "Ice storm spotter report, Ridge Rd", ["N0CALL"], "VARA HF"),
    ("2026/10/02 22:15", "Read Items", "SMTP:ec.coordinator@example.org", "ARES drill briefing for 3 Oct", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
    ("2026/10/02 23:02", "Sent Items", STATION, "RE: ARES drill briefing for 3 Oct", ["SMTP:ec.coordinator@example.org"], "Telnet"),
    ("2026/10/03 12:00", "Inbox", "SMTP:ec.coordinator@example.org", "EXERCISE EXERCISE EXERCISE - net opens 0800 local", ["N0CALL", "K0TEST", "W0DRL"], "Telnet"),
    ("2026/10/03 12:21", "Sent Items", STATION, "ICS-213 General Message: station N0CALL on the air", ["SMTP:county.eoc@example.org"], "VARA HF"),
    ("2026/10/03 12:48", "Read Items", "KD0XYZ", "ICS-213 General Message: Shelter B opening", ["N0CALL", "SMTP:county.eoc@example.org"], "VARA HF"),
    ("2026/10/03 13:05", "Sent Items", STATION, "Shelter A status: 42 residents, 3 staff", ["SMTP:county.eoc@example.org", "SMTP:redcross.liaison@example.org"], "VARA HF"),
    ("2026/10/03 13:20", "Read Items", "SMTP:county.eoc@example.org", "RE: Shelter A status: 42 residents, 3 staff", ["N0CALL"], "VARA HF"),
    ("2026/10/03 13:37", "Sent Items", STATION, "Damage report: Route 9 bridge closed", ["SMTP:county.eoc@example.org", "K0TEST"], "VARA HF"),
    ("2026/10/03 13:52", "Inbox", "K0TEST", "Damage report: power lines down on Mill St", ["N0CALL", "SMTP:county.eoc@example.org"], "Packet"),
    ("2026/10/03 14:05", "Sent Items", STATION, 'Resource request: 5 cases water, "priority 1"', ["SMTP:county.eoc@example.org", "SMTP:logistics@example.org"], "VARA HF"),
    ("2026/10/03 14:10", "Read Items", "SMTP:logistics@example.org", "RE: Resource request: water en route", ["N0CALL"], "VARA HF"),
    ("2026/10/03 14:31", "Sent Items", STATION, "Shelter A status: cots < 20 & water low", ["SMTP:county.eoc@example.org", "SMTP:redcross.liaison@example.org", "KD0XYZ"], "VARA HF"),
    ("2026/10/03 14:58", "Inbox", "W0DRL", "ICS-213 General Message: relay point at fire station 2", ["N0CALL", "K0TEST", "KD0XYZ"], "Packet"),
    ("2026/10/03 15:14", "Outbox", STATION, "ICS-213 General Message: hourly welfare check", ["SMTP:county.eoc@example.org"], "VARA HF"),
    ("2026/10/03 15:30", "Drafts", STATION, "Draft: generator fuel request", [], ""),
    ("2026/10/03 15:44", "Read Items", "SMTP:county.eoc@example.org", "Tactical call signs for the exercise", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
    ("2026/10/03 16:02", "Sent Items", STATION, "Damage report: tree on house, 14 Oak Lane", ["SMTP:county.eoc@example.org"], "VARA HF"),
    ("2026/10/03 16:25", "Saved Items", "SMTP:county.eoc@example.org", "Frequency plan and net schedule", ["N0CALL", "K0TEST"], "Telnet"),
    ("2026/10/03 16:40", "Inbox", "KD0XYZ", "Shelter B status: 18 residents, needs blankets", ["N0CALL"], "VARA HF"),
    ("2026/10/03 17:03", "Sent Items", STATION, "Resource request: 30 blankets to Shelter B", ["SMTP:logistics@example.org", "KD0XYZ"], "VARA HF"),
    ("2026/10/03 17:26", "Deleted Items", "SMTP:noreply@example.net", "Automatic reply: out of office", ["N0CALL"], "Telnet"),
    ("2026/10/03 17:55", "Read Items", "SMTP:logistics@example.org", "RE: Resource request: 30 blankets to Shelter B", ["N0CALL", "KD0XYZ"], "VARA HF"),
    ("2026/10/03 18:30", "Sent Items", STATION, "ICS-213 General Message: shift change at 1500 local", ["SMTP:ec.coordinator@example.org", "K0TEST", "W0DRL"], "VARA HF"),
    ("2026/10/03 19:12", "Inbox", "SMTP:ec.coordinator@example.org", "Net suspended overnight, resume 0700 local", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
    ("2026/10/03 23:48", "Archive", "SMTP:ec.coordinator@example.org", "Day 1 summary (filed in a custom folder)", ["N0CALL"], "Telnet"),
    ("2026/10/04 11:05", "Inbox", "SMTP:ec.coordinator@example.org", "EXERCISE day 2 - net open", ["N0CALL", "K0TEST", "W0DRL"], "Telnet"),
    ("2026/10/04 11:30", "Sent Items", STATION, "ICS-213 General Message: N0CALL back on the air", ["SMTP:county.eoc@example.org"], "VARA HF"),
    ("2026/10/04 11:52", "Inbox", "W0DRL", "Damage report: flooding on County Rd 12", ["N0CALL", "SMTP:county.eoc@example.org"], "Packet"),
    ("2026/10/04 12:14", "Sent Items", STATION, "Shelter A status: 37 residents, water restocked", ["SMTP:county.eoc@example.org", "SMTP:redcross.liaison@example.org"], "VARA HF"),
    ("2026/10/04 12:40", "Read Items", "SMTP:redcross.liaison@example.org", "RE: Shelter A status: meal delivery at noon", ["N0CALL"], "VARA HF"),
    ("2026/10/04 13:02", "Outbox", STATION, "Resource request: first aid kits, 10 each", ["SMTP:logistics@example.org"], "VARA HF"),
    ("2026/10/04 13:25", "Inbox", "K0TEST", "Road status: Route 9 detour via Hill Rd", ["N0CALL", "W0DRL"], "Packet"),
    ("2026/10/04 13:47", "Drafts", STATION, "Draft: end-of-exercise summary", ["SMTP:ec.coordinator@example.org"], ""),
    ("2026/10/04 14:10", "Sent Items", STATION, "Damage report: Route 9 bridge reopened", ["SMTP:county.eoc@example.org", "K0TEST"], "VARA HF"),
    ("2026/10/04 14:33", "Read Items", "SMTP:county.eoc@example.org", "Demobilization order for shelters", ["N0CALL", "KD0XYZ"], "Telnet"),
    ("2026/10/04 14:58", "Saved Items", "SMTP:ec.coordinator@example.org", "ICS-309 and ICS-214 due by Friday", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
    ("2026/10/04 15:20", "Sent Items", STATION, "Shelter A closed, all residents released", ["SMTP:county.eoc@example.org", "SMTP:redcross.liaison@example.org"], "VARA HF"),
    ("2026/10/04 15:41", "Deleted Items", "KD0XYZ", "test", ["N0CALL"], "Packet"),
    ("2026/10/04 16:00", "Inbox", "SMTP:ec.coordinator@example.org", "ENDEX - exercise terminated, thank you all", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
    ("2026/10/04 16:12", "Sent Items", STATION, "RE: ENDEX - N0CALL secure", ["SMTP:ec.coordinator@example.org"], "VARA HF"),
    ("2026/10/04 16:12", "Inbox", "W0DRL", "RE: ENDEX - W0DRL secure", ["N0CALL", "SMTP:ec.coordinator@example.org"], "Packet"),
    ("2026/10/05 00:30", "Read Items", "K0TEST", "Hot wash notes, draft 1", ["N0CALL", "W0DRL"], "Telnet"),
    ("2026/10/05 01:15", "Saved Items", STATION, "My notes: antenna at Shelter A needs a longer feed line", [], ""),
    ("2026/10/05 13:40", "Deleted Items", "SMTP:list.admin@example.net", "Mailing list digest", ["N0CALL"], "Telnet"),
    ("2026/10/06 02:10", "Inbox", "SMTP:ec.coordinator@example.org", "After-action review meeting on 12 Oct", ["N0CALL", "K0TEST", "W0DRL", "KD0XYZ"], "Telnet"),
]


def message_id(number):
    # Twelve characters from the capitals and digits, as the mail client makes them.
    alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"
    digest = hashlib.sha256(f"corvane-sample-{number}".encode()).digest()
    return "".join(alphabet[b % len(alphabet)] for b in digest[:12])


def main():
    data = os.path.join(ROOT, STATION, "Data")
    os.makedirs(data, exist_ok=True)
    index_lines = []
    recipient_lines = []
    for number, (date, folder, sender, subject, recipients, via) in enumerate(MESSAGES):
        mid = message_id(number)
        size = 900 + (int(hashlib.sha256(mid.encode()).hexdigest()[:4], 16) % 3000)
        unread = "True" if folder == "Inbox" else "False"
        attachments = "1" if "ICS-213" in subject else "0"
        fields = [mid, date, sender, str(size), attachments, unread, via or "None",
                  subject, folder, date, "Private" if folder == "Drafts" else "", STATION]
        index_lines.append(SEP.join(fields))
        for kind, address in enumerate(recipients):
            recipient_lines.append(SEP.join([mid, "0" if kind == 0 else "1", address, ""]))
        if number == 20:
            index_lines.append("")  # an empty line, skipped by the reader
    # A recipient of a message that is no longer in the index.
    recipient_lines.insert(10, SEP.join(["ZZZZZZZZZZZZ", "0", "SMTP:gone@example.org", ""]))

    with open(os.path.join(data, "Registry.txt"), "wb") as out:
        out.write(("\r\n".join(index_lines) + "\r\n").encode("utf-8"))
    with open(os.path.join(data, "Destinations.txt"), "wb") as out:
        out.write(b"\xef\xbb\xbf" + ("\r\n".join(recipient_lines) + "\r\n").encode("utf-8"))
    print(f"{len(MESSAGES)} messages, {len(recipient_lines)} recipient lines in {os.path.normpath(data)}")


if __name__ == "__main__":
    sys.exit(main())
