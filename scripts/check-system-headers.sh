#!/usr/bin/env bash
# core/io is the one part of Corvane that talks to the operating system:
# fails when any other file of src/core or src/gui includes a POSIX or Windows
# header, or reaches files past core/io through <filesystem> or <fstream>
# (which on Windows convert paths through the C library's code page). The
# other standard C and C++ headers (<cstdio>, <ctime>, …) are fine; the
# window may use Qt's own classes for files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# POSIX and Windows headers by name, and whole folders of them.
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<('
pattern+='unistd|fcntl|dirent|pwd|grp|poll|pthread|spawn|signal|termios|dlfcn|glob|fnmatch|'
pattern+='libgen|syslog|netdb|sched|semaphore|strings|ftw|utime|wordexp|'
pattern+='sys/[^>]*|arpa/[^>]*|netinet/[^>]*|linux/[^>]*|mach/[^>]*|mach-o/[^>]*|'
pattern+='windows|winbase|winnt|winerror|winsock2?|ws2tcpip|shellapi|shlobj|shlwapi|'
pattern+='io|direct|process|conio|tchar|fileapi|processthreadsapi|synchapi|timezoneapi|'
pattern+='errhandlingapi|handleapi|jobapi2?|objbase|combaseapi|knownfolders'
pattern+=')\.h>'

sources=$(git ls-files 'src/core/*.cpp' 'src/core/*.h' 'src/gui/*.cpp' 'src/gui/*.h' |
    grep -v '^src/core/io/')
found=$(xargs grep -n -i -E "$pattern" <<<"$sources" || true)
if [ -n "$found" ]; then
    echo "These files of src/core or src/gui include a system header; call core/io instead:"
    echo "$found"
    exit 1
fi
found=$(xargs grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(filesystem|fstream)>' \
    <<<"$sources" || true)
if [ -n "$found" ]; then
    echo "These files of src/core or src/gui use <filesystem> or <fstream>; call core/io instead:"
    echo "$found"
    exit 1
fi
# Compiler-specific attributes in public headers keep the core from other compilers.
found=$(git ls-files 'src/core/*.h' | xargs grep -n '__attribute__' || true)
if [ -n "$found" ]; then
    echo "These headers of src/core use __attribute__ (use a standard attribute):"
    echo "$found"
    exit 1
fi
echo "src/core outside core/io and src/gui include no POSIX or Windows header, <filesystem> or <fstream>"
