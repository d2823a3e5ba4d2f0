# The time of day a report was made ("TIME PREPARED: 22:17", "DATE
# PREPARED: 17-Dec-2026", "on 2026-12-17 22:17"), which two runs of the same
# report need not share, replaced by placeholders: sed -E -f this file.
s/(TIME PREPARED: *)[0-9]{2}:[0-9]{2}/\1HH:MM/g
s/(DATE PREPARED: *)[0-9]{2}-[A-Za-z]{3}-[0-9]{4}/\1DD-MMM-YYYY/g
s/( on )[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}/\1YYYY-MM-DD HH:MM/g
