#!/bin/bash
# The programs lay their texts out with Corvane's own layout on HarfBuzz:
# neither links Pango, cairo or GLib (which would bring GLib's threads and
# keep the PDF writer off Windows).
set -u
status=0
for program in "$@"; do
    if ! needed=$(readelf -d "$program" | grep NEEDED); then
        echo "FAIL: readelf cannot read $program"
        status=1
        continue
    fi
    if bad=$(grep -Ei 'lib(pango|cairo|glib|gobject|gio|gthread|pixman)' <<<"$needed"); then
        echo "FAIL: $(basename "$program") links: $bad"
        status=1
    else
        echo "ok: $(basename "$program") links none of Pango, cairo, GLib"
    fi
done
exit $status
