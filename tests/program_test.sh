#!/bin/bash
# SPDX-License-Identifier: MIT
# The built program as a user runs it: bytes in, bytes out, exit status and
# standard error.
#
# usage: program_test.sh [--windows | --emulator COMMAND] PROGRAM [PEAK_RSS]
#   --windows: PROGRAM is the Windows build, run under Wine.  Its streams are
#   in text mode, so CR LF reads as a line end and each line feed it writes
#   comes out as CR LF.
#   --emulator: PROGRAM is built for another processor and runs under
#   COMMAND, split at spaces (for instance 'qemu-s390x -L /usr/s390x-linux-gnu').
#   PEAK_RSS, when given, is the helper that reports a child's peak memory.
set -u
windows=false
emulator=()
if [ "${1-}" = --windows ]; then
	windows=true
	shift
	export WINEDEBUG=-all
elif [ "${1-}" = --emulator ]; then
	read -r -a emulator <<< "$2"
	shift 2
fi
program=$1
peak_rss=${2-}
launch=("${emulator[@]}" "$program")
$windows && launch=(wine "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# expect NAME STATUS STDERR: judge the last run, whose output is in $work/out
# and is compared with $work/want.  STDERR is a shell pattern.
expect() {
	local name=$1 want_status=$2 want_err=$3
	if [ "$status" != "$want_status" ]; then
		fail "$name: exit status $status, not $want_status"
	elif [[ "$(tr -d '\r' < "$work/err")" != $want_err ]]; then
		fail "$name: standard error was '$(cat "$work/err")'"
	elif ! cmp -s "$work/out" "$work/want"; then
		fail "$name: output differs"
		od -An -c "$work/out" | head -5
	else
		passed=$((passed + 1))
	fi
}

run() { "${launch[@]}" "$@" > "$work/out" 2> "$work/err"; status=$?; }

# The output the program gives for the lines in $work/want, which are ended
# by line feeds: on Windows each line feed is written as CR LF.
as_written() {
	if $windows; then
		LC_ALL=C sed 's/$/\r/' "$work/want" > "$work/want.crlf"
		mv "$work/want.crlf" "$work/want"
	fi
}

# check NAME INPUT OUTPUT, as printf formats.
check() {
	printf -- "$2" > "$work/in"
	printf -- "$3" > "$work/want"
	as_written
	run < "$work/in"
	expect "$1" 0 ""
}

s69=$(printf '%69s' '')
s70=$(printf '%70s' '')
s60=$(printf '%60s' '')

check "empty input"           ''                          ''
check "blank lines dropped"   'a\n\nb\n'                  'a\nb\n'
check "spaces only"           '   \n \n'"$s70$s70"'\nz\n'  'z\n'
check "last line gets a line feed" 'a\nb'                 'a\nb\n'
check "window full of spaces" "${s70}x\n"'y\n'            'y\n'
check "window one short"      "${s69}x\n"                 "${s69}x\n"
check "tab is data"           '\t\n \t\n'                 '\t\n \t\n'
check "zero byte and 255 are data" 'ab\0cd\n\377\n\n'     'ab\0cd\n\377\n'
if $windows; then
	check "crlf blank lines dropped" 'a\r\n\r\n  \r\nb\r\n' 'a\nb\n'
	check "lone carriage return is data" 'a\rb\n\r \n'  'a\rb\n\r \n'
	check "ctrl-z ends the input" 'a\n\032b\n'             'a\n'
else
	check "carriage return is data" 'a\r\n  \r\n\r\n'     'a\r\n  \r\n\r\n'
fi

printf 'x\n\n' > "$work/in"
printf 'x\n' > "$work/want"
as_written
run --help -n /etc/passwd < "$work/in"
expect "arguments are ignored" 0 ""

# Real text and random bytes, from a file and from a pipe, against a
# reference made with grep: a line goes when it is all spaces or its first
# 70 bytes are.
find /usr/include -name '*.h' | sort | head -400 | xargs cat > "$work/real"
cat /usr/share/common-licenses/* >> "$work/real" 2> /dev/null
if $windows; then
	# Text mode turns CR LF and Ctrl-Z into something else: leave them out.
	tr -d '\r\032' < "$work/real" > "$work/real.txt"
	mv "$work/real.txt" "$work/real"
else
	head -c 3000000 /dev/urandom |
		tr '\000-\377' '[ *110][\n*60][x*40][\r*16][\000*16][\t*14]' >> "$work/real"
fi
LC_ALL=C grep -av -E "^ *\$|^$s70" "$work/real" > "$work/want"
as_written
run < "$work/real"
expect "real and random text from a file" 0 ""
cat "$work/real" | run
expect "real and random text from a pipe" 0 ""

# A pipe that delivers a line in uneven pieces.
{
	for piece in '  ' ' ' "$s60" 'x\n' '   ' '\n' "$s69" ' ' 'dropped\n' 'a' 'b\n' '  '; do
		printf -- "$piece"
		sleep 0.02
	done
} | run
printf -- "   ${s60}x\nab\n" > "$work/want"
as_written
expect "input in small pieces" 0 ""

# Failures are reported, never passed off as success.  The reasons are the
# C runtime's own; Windows' runtime words some of them otherwise.
reason() { if $windows; then echo '*'; else echo "$1"; fi; }
: > "$work/want"
: > "$work/out"
printf 'a\n' | "${launch[@]}" > /dev/full 2> "$work/err"
status=$?
expect "disk full" 1 "dropblank: write error: No space left on device"

printf 'a\n' | "${launch[@]}" >&- 2> "$work/err"
status=$?
expect "standard output closed" 1 "dropblank: write error: Bad file descriptor"

run <&-
expect "standard input closed" 1 "dropblank: read error: $(reason 'Bad file descriptor')"

run < /
expect "standard input a directory" 1 "dropblank: read error: $(reason 'Is a directory')"

head -c 8000000 "$work/real" > "$work/big"
(
	trap '' PIPE
	"${launch[@]}" < "$work/big" 2> "$work/err" | head -c 1 > /dev/null
	echo "${PIPESTATUS[0]}" > "$work/status"
)
status=$(cat "$work/status")
expect "reader gone with SIGPIPE ignored" 1 "dropblank: write error: $(reason 'Broken pipe')"

# A file cut short while it is read (a log rotated away) just ends sooner.
yes 'a kept line' | head -c 64000000 > "$work/shrinking"
{ sleep 0.2; : > "$work/shrinking"; } &
"${launch[@]}" < "$work/shrinking" 2> "$work/err" | { sleep 0.4; cat > /dev/null; }
status=${PIPESTATUS[0]}
wait
expect "input file truncated while read" 0 ""

# Memory stays flat however long a line is.  Under an emulator the peak
# would be the emulator's: not measured there.
if [ ${#emulator[@]} -gt 0 ]; then
	echo "skipped under ${emulator[0]}: peak memory on long lines"
elif [ -n "$peak_rss" ]; then
	size=$((256 * 1024 * 1024))
	for byte in a ' ' '\0'; do
		want=$((size + 1))
		[ "$byte" = ' ' ] && want=0
		got=$(head -c $size /dev/zero | tr '\0' "$byte" |
			"$peak_rss" "$work/rss" "$program" 2> "$work/err" | wc -c)
		kib=$(cat "$work/rss")
		if [ "$got" != "$want" ] || [ -s "$work/err" ]; then
			fail "one line of 256 MiB of '$byte': $got bytes out, not $want"
		elif [ "$kib" -ge 4096 ]; then
			fail "one line of 256 MiB of '$byte': peak memory $kib KiB"
		else
			passed=$((passed + 1))
		fi
	done
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
