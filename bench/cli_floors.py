#!/usr/bin/env python3
"""Whole-program measures of corvane-cli against their floors, alternated.

Each round runs, one after another: the store load as a process (load_store)
and its floor (read_floor: read both files, count lines with memchr);
`corvane-cli list` and `corvane-cli csv` (peak memory against the store's
bytes, CPU time); and the CSV's write floor (write_floor: the same number of
bytes with one write, fsync and rename). CPU is user + system time of the
child as the kernel counts it, so that other builds on a shared machine
weigh less than on wall time; the ratios are of medians over the rounds.

    bench/cli_floors.py --bin build/bin [--messages 1000000] [--rounds 5] [--compact]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def run(argv, stdout=subprocess.DEVNULL):
    proc = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    return proc.returncode, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, err


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--cli")
    parser.add_argument("--messages", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--compact", action="store_true")
    args = parser.parse_args()
    b = lambda name: os.path.join(args.bin, name)
    cli = args.cli or b("corvane-cli")

    made = subprocess.run([b("make_bench_store"), str(args.messages)] +
                          (["compact"] if args.compact else []),
                          check=True, capture_output=True, text=True).stdout.split()
    install, call, index_bytes, recipient_bytes = made[0], made[1], int(made[2]), int(made[3])
    store_bytes = index_bytes + recipient_bytes
    data = os.path.join(install, call, "Data")
    home = tempfile.mkdtemp(prefix="corvane-floors-home-")
    out_csv = os.path.join(home, "log.csv")
    floor_csv = os.path.join(home, "floor.csv")
    try:
        subprocess.run([cli, "--home", home, "settings", "installFolder=" + install,
                        "callSign=" + call, "folderMask=255"], check=True,
                       capture_output=True)
        measures = {k: [] for k in ("load", "read", "chunked", "list", "csv", "write")}
        peaks = {k: [] for k in measures}
        load_before = os.getloadavg()
        for _ in range(args.rounds):
            steps = [
                ("load", [b("load_store"), install, call]),
                ("read", [b("read_floor"), os.path.join(data, "Registry.txt"),
                          os.path.join(data, "Destinations.txt")]),
                ("chunked", [b("read_floor"), "--chunked", os.path.join(data, "Registry.txt"),
                             os.path.join(data, "Destinations.txt")]),
                ("list", [cli, "--home", home, "list"]),
                ("csv", [cli, "--home", home, "csv", out_csv]),
                ("write", None),
            ]
            for name, argv in steps:
                if argv is None:
                    argv = [b("write_floor"), str(os.path.getsize(out_csv)), floor_csv]
                code, cpu, peak, err = run(argv)
                if code != 0:
                    sys.exit(f"{name} failed ({code}): {err}")
                measures[name].append(cpu)
                peaks[name].append(peak)
        load_after = os.getloadavg()
        med = {k: statistics.median(v) for k, v in measures.items()}
        pk = {k: max(v) for k, v in peaks.items()}
        mib = 1 << 20
        print(f"store: {args.messages} messages{' (compact)' if args.compact else ''}, "
              f"{store_bytes / mib:.1f} MiB ({index_bytes / mib:.1f} + {recipient_bytes / mib:.1f}); "
              f"CSV {os.path.getsize(out_csv) / mib:.1f} MiB")
        print(f"machine load average: {load_before[0]:.1f} before, {load_after[0]:.1f} after "
              f"({os.cpu_count()} cores); {args.rounds} alternating rounds, CPU medians")
        print(f"load_store  CPU {med['load'] * 1e3:8.0f} ms  read floor {med['read'] * 1e3:6.0f} ms  "
              f"ratio {med['load'] / med['read']:.2f}  peak {pk['load'] / mib:.0f} MiB "
              f"({pk['load'] / store_bytes:.2f}x the store)")
        print(f"            read floor in 1 MiB chunks {med['chunked'] * 1e3:.0f} ms: load ratio "
              f"{med['load'] / med['chunked']:.2f}")
        print(f"list        CPU {med['list'] * 1e3:8.0f} ms  ratio to read floor "
              f"{med['list'] / med['read']:.2f}  peak {pk['list'] / mib:.0f} MiB "
              f"({pk['list'] / store_bytes:.2f}x the store)")
        print(f"csv         CPU {med['csv'] * 1e3:8.0f} ms  read+write floors "
              f"{(med['read'] + med['write']) * 1e3:.0f} ms  ratio "
              f"{med['csv'] / (med['read'] + med['write']):.2f}  peak {pk['csv'] / mib:.0f} MiB "
              f"({pk['csv'] / store_bytes:.2f}x the store)")
        print(f"read floor peak {pk['read'] / mib:.0f} MiB; write floor CPU {med['write'] * 1e3:.0f} ms")
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(install, ignore_errors=True)


if __name__ == "__main__":
    main()
