#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows program writing to a console, under Wine in a pseudo-terminal
# (script), where Wine shows what a program writes to its console on the
# terminal in UTF-8: text after a mark is shown as characters, with no mark
# and a line end for each line; byte text goes through the C runtime as
# before; a file gets the bytes it always got.
#
# usage: console_test.sh PROGRAM ODD_OUTPUT
#   ODD_OUTPUT is the helper that runs a command with a standard output of
#   an odd kind (tests/odd_output.cpp).
set -u
export WINEDEBUG=-all LC_ALL=C.UTF-8
program=$(winepath -w "$1")
odd_output=$(winepath -w "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# on_console NAME COMMAND: runs COMMAND, shell words, at a terminal, and
# compares what the terminal shows with the lines in want.  Wine hides the
# cursor while it writes, and shows spaces at the end of a write as an
# erasure and a move of the cursor: those are read as what they show, and
# CRs are taken out.  Standard error goes to the file err.
on_console() {
	script -qec "$2" /dev/null < /dev/null > terminal
	shown_as_wanted "$1" $?
}

# shown_as_wanted NAME STATUS: what the terminal shows against want.
shown_as_wanted() {
	status=$2
	perl -pe 's/\e\[\?25[lh]//g; s/\e\[K//g; s/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\r//g' \
		terminal > shown
	LC_ALL=C sed 's/ *$//' want > want.shown
	if [ "$status" != 0 ] || [ -s err ]; then
		fail "$1: exit status $status, standard error '$(cat err)'"
	elif LC_ALL=C grep -q $'\x1b' shown; then
		fail "$1: the terminal got controls this test does not read:"
		od -An -c terminal | head -6
	elif ! cmp -s shown want.shown; then
		fail "$1: the terminal shows:"
		cat -A shown | head -8
		echo "not:"
		cat -A want.shown | head -8
	else
		passed=$((passed + 1))
	fi
}

s69=$(printf '%69s' '')
s70=$(printf '%70s' '')
# shown_case NAME MARK ENCODING TEXT: TEXT, a printf format of UTF-8 lines,
# goes in as ENCODING after MARK; its kept lines are shown.
shown_case() {
	printf -- "$4" > text
	{ printf -- "$2"; iconv -f UTF-8 -t "$3" text; } > in
	tr -d '\r' < text | LC_ALL=C grep -av -E "^ *\$|^$s70" > want
	on_console "$1" "wine '$program' < in 2> err"
}

# As Notepad's "Unicode" and Windows PowerShell 5.1's > write it.
notes="h\303\251llo w\303\266rld\r\n\r\nsecond \303\244\r\n"
shown_case "utf-16le, CR LF" '\377\376' UTF-16LE "$notes"
shown_case "utf-16be, CR LF" '\376\377' UTF-16BE "$notes"
window="\342\202\254 5\n   \n${s69}x\n${s70}y\n \n\344\270\255\346\226\207\nlast \303\274"
shown_case "utf-16le, LF, about the 70-unit window" '\377\376' UTF-16LE "$window"
shown_case "utf-16be, LF, about the 70-unit window" '\376\377' UTF-16BE "$window"
shown_case "utf-8 after its mark" '\357\273\277' UTF-8 "  \n\303\251t\303\251\r\n\r\n\342\202\254 10\n"

# A kept line is shown when its block is read, before the input ends: text
# a mark names through a pipe that stays open until the line is shown.
shown_early() {
	rm -f typed
	mkfifo typed
	printf 'early\n' > want
	LC_ALL=C sed 's/ *$//' want > want.shown
	script -qec "wine '$program' < typed 2> err" /dev/null < /dev/null > terminal &
	showing=$!
	exec 3> typed
	{ printf -- "$2"; iconv -f UTF-8 -t "$3" want; } >&3
	for _ in $(seq 300); do
		perl -pe 's/\e\[\?25[lh]//g; s/\r//g' terminal | cmp -s - want.shown && break
		sleep 0.1
	done
	cp terminal early
	exec 3>&-
	wait "$showing"
	status=$?
	cp early terminal
	shown_as_wanted "$1" $status
}
shown_early "utf-16le from a pipe, shown before it ends" '\377\376' UTF-16LE
shown_early "utf-8 after its mark from a pipe, shown before it ends" '\357\273\277' UTF-8

# Byte text goes through the C runtime's text mode as before, which under
# Wine shows the byte 0x82 as U+0082; made into characters by the program,
# as UTF-8, it would be U+FFFD.
printf 'plain\r\n\r\n  x\r\ncaf\202\r\n' > in
printf 'plain\n  x\ncaf\302\202\n' > want
on_console "byte text" "wine '$program' < in 2> err"

# Output to a file, from a console: the bytes it always got.
printf '\377\376a\0\r\0\n\0\r\0\n\0\351\0' > in
printf '\377\376a\0\r\0\n\0\351\0\r\0\n\0' > want.file
: > want
on_console "utf-16 to a file" "wine '$program' < in > out 2> err"
cmp -s out want.file || fail "utf-16 to a file: $(od -An -c out | head -2)"

# A console that cannot be written to: a write error, exit status 1.
script -qec "wine '$odd_output' read-only-console '$program' < in 2> err" /dev/null < /dev/null > terminal
status=$?
if [ "$status" != 1 ] || [[ "$(tr -d '\r' < err)" != "dropblank: write error: "?* ]]; then
	fail "console not writable: exit status $status, standard error '$(cat err)'"
else
	passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
