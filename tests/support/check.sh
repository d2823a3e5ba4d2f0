# Checks for the end-to-end shell tests. Source it, make checks, end with
# check_summary:
#
#   . "$(dirname "$0")/../support/check.sh"
#   check "exit status" 0 $?
#   check_has "log line" "Program started." "$log"
#   check_lacks "no temporary file" ".XXXXXX" "$(ls "$dir")"
#   check_summary "my suite"   # prints "my suite: N checks passed, M failed";
#                              # its status is 0 only when nothing failed
#
# Each failed check prints "FAIL: NAME" with what was expected and found.
# The counts are in check_passes and check_failures.

check_passes=0
check_failures=0

check() { # name, expected, actual
    if [ "$2" == "$3" ]; then
        check_passes=$((check_passes + 1))
    else
        check_failures=$((check_failures + 1))
        echo "FAIL: $1"
        echo "  expected: $(printf '%q' "$2")"
        echo "  actual:   $(printf '%q' "$3")"
    fi
}

check_has() { # name, needle, haystack
    if [[ "$3" == *"$2"* ]]; then
        check_passes=$((check_passes + 1))
    else
        check_failures=$((check_failures + 1))
        echo "FAIL: $1: $(printf '%q' "$2") not found in:"
        printf '%s\n' "$3" | head -20 | sed 's/^/    /'
    fi
}

check_lacks() { # name, needle, haystack
    if [[ "$3" != *"$2"* ]]; then
        check_passes=$((check_passes + 1))
    else
        check_failures=$((check_failures + 1))
        echo "FAIL: $1: $(printf '%q' "$2") found"
    fi
}

check_summary() { # suite name
    echo "$1: $check_passes checks passed, $check_failures failed"
    [ "$check_failures" -eq 0 ]
}
