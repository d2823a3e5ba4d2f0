#!/usr/bin/env bash
# core/io is the one part of the core that talks to the operating system:
# fails when any other file of src/core includes a POSIX or Windows header.
# The standard C and C++ headers (<cstdio>, <ctime>, …) are fine.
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

found=$(git ls-files 'src/core/*.cpp' 'src/core/*.h' | grep -v '^src/core/io/' |
    xargs grep -n -i -E "$pattern" || true)
if [ -n "$found" ]; then
    echo "These files of src/core include a system header; call core/io instead:"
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
echo "src/core outside core/io includes no POSIX or Windows header"
