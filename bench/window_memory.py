#!/usr/bin/env python3
"""Peak memory of the window (`corvane`) holding a synthetic store, against
the store's own bytes.

Makes a store with make_bench_store, points a fresh program folder at it,
starts the window offscreen, waits until the activity log says the store was
read and the window has settled (its memory no longer grows for a second),
and reads the process's high-water mark (VmHWM) before ending it.

    bench/window_memory.py --bin build/bin [--messages 1000000] [--rounds 3]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

READ_LINE = b"Read the RMS Express message store"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def one_run(window, home, timeout):
    log = os.path.join(home, "LogFile.txt")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    proc = subprocess.Popen([window, "--home", home], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + timeout
        while True:
            if proc.poll() is not None:
                sys.exit(f"window_memory: the window ended early ({proc.returncode})")
            if time.monotonic() > deadline:
                sys.exit("window_memory: the activity log never said the store was read")
            try:
                with open(log, "rb") as f:
                    if READ_LINE in f.read():
                        break
            except FileNotFoundError:
                pass
            time.sleep(0.1)
        # The list is filled on the event loop after the read: wait until the
        # resident size has stopped growing.
        last = -1
        while True:
            time.sleep(1.0)
            rss = status_kib(proc.pid, "VmRSS")
            if rss == last:
                break
            last = rss
        return status_kib(proc.pid, "VmHWM") * 1024, rss * 1024
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--messages", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()
    b = lambda name: os.path.join(args.bin, name)

    made = subprocess.run([b("make_bench_store"), str(args.messages)],
                          check=True, capture_output=True, text=True).stdout.split()
    install, call = made[0], made[1]
    store_bytes = int(made[2]) + int(made[3])
    home = tempfile.mkdtemp(prefix="corvane-window-memory-")
    try:
        subprocess.run([b("corvane-cli"), "--home", home, "settings",
                        "installFolder=" + install, "callSign=" + call, "folderMask=255"],
                       check=True, capture_output=True)
        peaks, settled = [], []
        for _ in range(args.rounds):
            peak, rss = one_run(b("corvane"), home, args.timeout)
            peaks.append(peak)
            settled.append(rss)
        mib = lambda n: n / 1048576
        peak = statistics.median(peaks)
        print(f"store: {args.messages} messages, {mib(store_bytes):.1f} MiB; "
              f"load average {os.getloadavg()[0]:.1f}")
        print(f"window peak {mib(peak):.1f} MiB ({peak / store_bytes:.2f} times the store), "
              f"settled {mib(statistics.median(settled)):.1f} MiB "
              f"(medians of {args.rounds})")
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(install, ignore_errors=True)


if __name__ == "__main__":
    main()
