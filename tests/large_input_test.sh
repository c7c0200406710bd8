#!/bin/bash
# SPDX-License-Identifier: MIT
# Inputs past 2 and 4 GiB, where a 32-bit program's places, counts and
# offsets would wrap: lines of spaces that long, then what decides the lines
# after them.  Each input is made as it is read, never stored.
#
# usage: large_input_test.sh [--windows] PROGRAM
#   --windows: PROGRAM is the Windows build, run under Wine; it writes each
#   line feed as CR LF.
set -u
windows=false
if [ "${1-}" = --windows ]; then
	windows=true
	shift
	export WINEDEBUG=-all
fi
launch=("$1")
$windows && launch=(wine "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# spaces N: N spaces.  space_units N: N UTF-16LE spaces.
spaces() { head -c "$1" /dev/zero | tr '\0' ' '; }
space_units() { yes ' ' | tr '\n' '\0' | head -c $((2 * $1)); }

# check NAME WANT [WINDOWS]: runs the input that the function `input` makes
# through the program, and compares its output with WANT, a printf format, or
# with WINDOWS, when given, for the Windows program, which writes each line
# feed as CR LF.
check() {
	local want=$2
	$windows && want=${3-$2}
	input | "${launch[@]}" > "$work/out" 2> "$work/err"
	local status=${PIPESTATUS[1]}
	if [ "$status" != 0 ] || [ -s "$work/err" ]; then
		echo "FAIL: $1: exit status $status, standard error '$(cat "$work/err")'"
		failed=$((failed + 1))
	elif ! cmp -s "$work/out" <(printf -- "$want"); then
		echo "FAIL: $1: the output is"
		head -c 200 "$work/out" | od -An -tx1
		failed=$((failed + 1))
	else
		passed=$((passed + 1))
	fi
}

# A kept line after a blank one of 2 GiB of spaces, among other blank lines.
input() {
	printf 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n'
	spaces 2147483650
	printf '\nabc\n\ndef\n'
}
check "a kept line after 2 GiB of spaces" 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nabc\ndef\n' \
	'aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nabc\r\ndef\r\n'

# A blank line of 4 GiB of spaces and 10 more: its spaces are not 10.
input() {
	printf 'a\n'
	spaces 4294967306
	printf 'x\n'
}
check "a line of 4 GiB and 10 spaces, then data" 'a\n' 'a\r\n'

# The same in UTF-16: 2^30 + 1 and 2^31 + 5 units of spaces.
input() {
	printf '\377\376a\0\n\0'
	space_units 1073741825
	printf '\n\0a\0b\0c\0\n\0\n\0d\0\n\0'
	space_units 2147483653
	printf 'x\0\n\0'
}
check "UTF-16: a kept line after 2 GiB of spaces, then 4 GiB of them" \
	'\377\376a\0\n\0a\0b\0c\0\n\0d\0\n\0' \
	'\377\376a\0\r\0\n\0a\0b\0c\0\r\0\n\0d\0\r\0\n\0'

# A blank last line of 2^31 units of spaces, ended by an odd byte.
input() {
	printf '\377\376'
	space_units 2147483648
	printf 'y'
}
check "UTF-16: 4 GiB of spaces, then an odd byte" '\377\376'

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
