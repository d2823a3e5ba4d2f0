#!/usr/bin/env bash
# Tries the checked-out commit on Debian 13 (trixie) as a newcomer would, in a
# minimal root made with debootstrap from the package mirror apt already uses:
#  1. `./run.sh` headless in a clone (it installs what it needs); the ICS-309
#     PDF it writes is checked with pdfinfo and pdftotext;
#  2. the whole main build and its ctest there;
#  3. the Debian package made from that build (`cpack -G DEB`) installed with
#     apt into a second, untouched root, whose corvane-cli then writes the
#     sample store's ICS-309 PDF.
# The roots are kept under $CORVANE_CACHE (default /var/cache/corvane) and
# reused: a first run takes about 20 minutes on 2 cores, a later one a few.
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed): without
# root, without a reachable Debian mirror, or on Debian 13 itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=trixie
cache=${CORVANE_CACHE:-/var/cache/corvane}/debian13
base=$cache/base           # minbase and git, as debootstrap left it
newcomer=$cache/newcomer   # a copy of base where run.sh installed its packages
scratch=$cache/package-root # a fresh copy of base for each package install
archives=$cache/apt-archives
jobs=$(nproc)

say() { echo "check-debian13.sh: $*"; }
skip() {
    say "skipped: $*"
    exit 77
}
fail() {
    say "FAILED: $*"
    exit 1
}
elapsed() { echo "$(($(date +%s) - $1)) s"; }

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ "$codename" = "$release" ] && skip "this is a Debian 13 system itself (./run.sh and ./test.sh run here directly)"
[ "$(id -u)" -eq 0 ] || skip "making a Debian 13 root with debootstrap needs root"
command -v apt-get >/dev/null || skip "not a Debian system (no apt-get)"

# The first URI that apt's sources list for a suite (one-line and deb822
# formats), or nothing.
mirror_for() {
    local suite=$1 f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v s="$suite" '$1 == "deb" && $3 == s { print $2; exit }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v s="$suite" '
            function check() { if (found && binary && uri != "" && !done) { print uri; done = 1 } found = 0; binary = 0; uri = "" }
            /^[ \t]*$/ { check(); next }
            /^[ \t]*#/ { next }
            tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") binary = 1 }
            tolower($1) == "uris:" { uri = $2 }
            tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == s) found = 1 }
            END { check() }' "$f"
    done
}
[ -n "$codename" ] || skip "cannot tell this system's release (no VERSION_CODENAME in /etc/os-release)"
mirror=$(mirror_for "$codename" | sed -n 1p)
security=$(mirror_for "$codename-security" | sed -n 1p)
[ -n "$mirror" ] || skip "apt's sources name no mirror for $codename"
mirror=${mirror%/}
security=${security%/}

mkdir -p "$cache" "$archives/partial"
# One run at a time: the roots and the package cache are shared.
exec 9>"$cache/lock"
flock 9

apt_log=$cache/host-apt.log
if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap >"$apt_log" 2>&1 ||
        skip "debootstrap is not installed and apt-get could not install it (see $apt_log)"
fi
if ! /usr/lib/apt/apt-helper download-file "$mirror/dists/$release/InRelease" "$cache/InRelease" >/dev/null 2>&1; then
    skip "the mirror $mirror does not answer for $release (no network?)"
fi
rm -f "$cache/InRelease"

# --- Mounting, always undone ---------------------------------------------
mounts=()
unmount_all() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    mounts=()
}
# Removes a root, never while anything is mounted inside it.
remove_root() {
    local dir=$1
    [ -e "$dir" ] || return 0
    if grep -q " $dir/" /proc/self/mounts; then
        fail "$dir still has mounts; not removing it"
    fi
    rm -rf --one-file-system "$dir"
}
cleanup() {
    unmount_all
    remove_root "$scratch" || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM

enter() {
    local r=$1 m
    for m in proc sys dev dev/pts; do
        mount --bind "/$m" "$r/$m"
        mounts+=("$r/$m")
    done
    mount --bind "$archives" "$r/var/cache/apt/archives"
    mounts+=("$r/var/cache/apt/archives")
    cp -L /etc/resolv.conf "$r/etc/resolv.conf"
}
# Runs a command in a root as a newcomer's login shell would, headless.
in_root() {
    local r=$1
    shift
    chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
write_sources() {
    {
        echo "deb $mirror $release main"
        echo "deb $mirror $release-updates main"
        [ -n "$security" ] && echo "deb $security $release-security main"
    } >"$1/etc/apt/sources.list"
}

# --- The roots ---------------------------------------------------------------
total=$(date +%s)
if [ ! -d "$base" ]; then
    t=$(date +%s)
    say "making a minimal Debian 13 root with git (debootstrap, log in $cache/debootstrap.log)"
    remove_root "$base.part"
    if ! debootstrap --variant=minbase --include=git,ca-certificates "$release" "$base.part" "$mirror" \
        >"$cache/debootstrap.log" 2>&1; then
        tail -n 20 "$cache/debootstrap.log"
        fail "debootstrap could not make the root"
    fi
    write_sources "$base.part"
    mv "$base.part" "$base"
    say "root made in $(elapsed "$t")"
fi
if [ ! -d "$newcomer" ]; then
    remove_root "$newcomer.part"
    cp -a "$base" "$newcomer.part"
    mv "$newcomer.part" "$newcomer"
fi
write_sources "$newcomer"

# --- 1. ./run.sh in a clone of this commit ---------------------------------------
# The checkout may belong to another user than root: let git read it.
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0='*'
commit=$(git -C "$root" rev-parse HEAD)
clone=$newcomer/root/corvane
if [ -d "$clone/.git" ]; then
    # A later run: the same clone moves to this commit and keeps its build.
    git -C "$clone" fetch -q "$root" HEAD
    git -C "$clone" checkout -q -f --detach FETCH_HEAD
    git -C "$clone" clean -q -f -d -x -e build
else
    git clone -q --no-checkout "$root" "$clone"
    git -C "$clone" fetch -q "$root" HEAD
    git -C "$clone" checkout -q --detach FETCH_HEAD
fi
[ "$(git -C "$clone" rev-parse HEAD)" = "$commit" ] || fail "the clone is not at commit $commit"
say "commit ${commit:0:12} (uncommitted changes are not tried) in $clone"

enter "$newcomer"
t=$(date +%s)
say "./run.sh (headless, warnings as errors)"
pdf=/root/corvane/build/sample-home/Data/ICS309.pdf
rm -f "$newcomer$pdf"
in_root "$newcomer" env CORVANE_HEADLESS=1 CORVANE_CMAKE_OPTIONS=-DCORVANE_WERROR=ON \
    bash -c 'cd /root/corvane && ./run.sh' || fail "./run.sh failed"
pages=$(in_root "$newcomer" pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ -n "$pages" ] && [ "$pages" -ge 1 ] || fail "./run.sh wrote no readable ICS-309 PDF"
in_root "$newcomer" pdftotext "$pdf" - | grep "COMMUNICATIONS LOG" >/dev/null ||
    fail "the ICS-309 PDF of ./run.sh holds no \"COMMUNICATIONS LOG\" text"
say "./run.sh passed in $(elapsed "$t"): ICS-309 PDF of $pages pages"

# --- 2. The main build and its tests -------------------------------------------
t=$(date +%s)
say "building everything in build/ and running its ctest"
in_root "$newcomer" bash -c "cd /root/corvane && cmake --build build -j$jobs >build/check-build.log 2>&1" || {
    grep -E -A5 'error:|warning:|Error [0-9]' "$clone/build/check-build.log" | head -n 80
    fail "the main build failed (log: $clone/build/check-build.log)"
}
ctest_status=0
in_root "$newcomer" bash -c "cd /root/corvane/build && ctest --output-on-failure -j$jobs" || ctest_status=1
[ "$ctest_status" -eq 0 ] || fail "ctest failed in the Debian 13 build"
say "build and ctest passed in $(elapsed "$t")"

# --- 3. The Debian package, installed into an untouched root -----------------------
t=$(date +%s)
say "making the Debian package (cpack)"
in_root "$newcomer" bash -c 'apt-get install -y --no-install-recommends dpkg-dev file >/tmp/cpack-apt.log 2>&1 &&
    cd /root/corvane/build && rm -f corvane_*.deb && cpack -G DEB >/tmp/cpack.log 2>&1' || {
    cat "$newcomer/tmp/cpack-apt.log" "$newcomer/tmp/cpack.log" 2>/dev/null | tail -n 40
    fail "cpack could not make the package"
}
deb=$(cd "$clone/build" && ls corvane_*.deb)
unmount_all
dpkg-deb -f "$clone/build/$deb" Depends Suggests | sed 's/^/  /'

remove_root "$scratch"
cp -a "$base" "$scratch"
write_sources "$scratch"
cp "$clone/build/$deb" "$scratch/tmp/"
cp -r "$root/examples/rms-express" "$scratch/tmp/sample-store"
enter "$scratch"
say "installing $deb with apt into a fresh Debian 13 root"
if ! in_root "$scratch" bash -c "apt-get update >/tmp/apt.log 2>&1 &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /tmp/$deb >>/tmp/apt.log 2>&1"; then
    tail -n 40 "$scratch/tmp/apt.log"
    fail "apt could not install $deb"
fi
in_root "$scratch" bash -c 'set -e
    corvane-cli --home /tmp/home settings installFolder=/tmp/sample-store callSign=N0CALL \
        icsPdfPath=/tmp/home/ICS309.pdf noStartLimit=1 noEndLimit=1 folderMask=127 >/dev/null
    corvane-cli --home /tmp/home ics309' || fail "corvane-cli from the package failed"
cp "$scratch/tmp/home/ICS309.pdf" "$newcomer/tmp/package-ics309.pdf"
unmount_all
enter "$newcomer"
pages=$(in_root "$newcomer" pdfinfo /tmp/package-ics309.pdf | sed -n 's/^Pages: *//p')
[ -n "$pages" ] && [ "$pages" -ge 1 ] || fail "corvane-cli from the package wrote no readable PDF"
in_root "$newcomer" pdftotext /tmp/package-ics309.pdf - | grep "COMMUNICATIONS LOG" >/dev/null ||
    fail "the package's ICS-309 PDF holds no \"COMMUNICATIONS LOG\" text"
unmount_all
remove_root "$scratch"
say "package installed and worked in $(elapsed "$t"): ICS-309 PDF of $pages pages"
say "passed in $(elapsed "$total")"
