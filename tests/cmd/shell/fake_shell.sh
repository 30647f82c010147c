#!/bin/sh
# Stands in for the user's shell: appends its arguments, one a line, to the
# file $QPK_SHELL_NOTES, and with $QPK_SHELL_STTY set leaves the terminal on
# its standard input in those modes, as a shell killed in raw mode would.
for a in "$@"; do
    printf '%s\n' "$a"
done >>"$QPK_SHELL_NOTES"
if [ -n "${QPK_SHELL_STTY:-}" ]; then
    stty $QPK_SHELL_STTY && echo "stty $QPK_SHELL_STTY" >>"$QPK_SHELL_NOTES"
fi
exit 3
