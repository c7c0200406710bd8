#!/bin/bash
# The built program as a user runs it: bytes in, bytes out, exit status and
# standard error.
#
# usage: program_test.sh PROGRAM [PEAK_RSS]
#   PEAK_RSS, when given, is the helper that reports a child's peak memory.
set -u
program=$1
peak_rss=${2-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# expect NAME STATUS STDERR: judge the last run, whose output is in $work/out
# and is compared with $work/want.
expect() {
	local name=$1 want_status=$2 want_err=$3
	if [ "$status" != "$want_status" ]; then
		fail "$name: exit status $status, not $want_status"
	elif [ "$(cat "$work/err")" != "$want_err" ]; then
		fail "$name: standard error was '$(cat "$work/err")'"
	elif ! cmp -s "$work/out" "$work/want"; then
		fail "$name: output differs"
		od -An -c "$work/out" | head -5
	else
		passed=$((passed + 1))
	fi
}

run() { "$program" "$@" > "$work/out" 2> "$work/err"; status=$?; }

s69=$(printf '%69s' '')
s70=$(printf '%70s' '')
s60=$(printf '%60s' '')

# NAME, input and expected output as printf formats.
cases=(
	"empty input"           ''                         ''
	"blank lines dropped"   'a\n\nb\n'                 'a\nb\n'
	"spaces only"           '   \n \n'"$s70$s70"'\nz\n' 'z\n'
	"last line gets a line feed" 'a\nb'                'a\nb\n'
	"window full of spaces" "${s70}x\n"'y\n'           'y\n'
	"window one short"      "${s69}x\n"                "${s69}x\n"
	"tab and carriage return are data" '\t\n \r\n'     '\t\n \r\n'
	"zero byte and 255 are data" 'ab\0cd\n\377\n\n'    'ab\0cd\n\377\n'
	"crlf blank line kept"  'a\r\n  \r\n\r\n'          'a\r\n  \r\n\r\n'
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
	printf -- "${cases[i + 1]}" > "$work/in"
	printf -- "${cases[i + 2]}" > "$work/want"
	run < "$work/in"
	expect "${cases[i]}" 0 ""
done

printf 'x\n\n' > "$work/in"
printf 'x\n' > "$work/want"
run --help -n /etc/passwd < "$work/in"
expect "arguments are ignored" 0 ""

# Real text and random bytes, from a file and from a pipe, against a
# reference made with grep: a line goes when it is all spaces or its first
# 70 bytes are.
find /usr/include -name '*.h' | sort | head -400 | xargs cat > "$work/real"
cat /usr/share/common-licenses/* >> "$work/real" 2> /dev/null
head -c 3000000 /dev/urandom |
	tr '\000-\377' '[ *110][\n*60][x*40][\r*16][\000*16][\t*14]' >> "$work/real"
LC_ALL=C grep -av -E "^ *\$|^$s70" "$work/real" > "$work/want"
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
expect "input in small pieces" 0 ""

# Failures are reported, never passed off as success.
: > "$work/want"
: > "$work/out"
printf 'a\n' | "$program" > /dev/full 2> "$work/err"
status=$?
expect "disk full" 1 "dropblank: write error: No space left on device"

printf 'a\n' | "$program" >&- 2> "$work/err"
status=$?
expect "standard output closed" 1 "dropblank: write error: Bad file descriptor"

run <&-
expect "standard input closed" 1 "dropblank: read error: Bad file descriptor"

run < /
expect "standard input a directory" 1 "dropblank: read error: Is a directory"

head -c 8000000 "$work/real" > "$work/big"
(
	trap '' PIPE
	"$program" < "$work/big" 2> "$work/err" | head -c 1 > /dev/null
	echo "${PIPESTATUS[0]}" > "$work/status"
)
status=$(cat "$work/status")
: > "$work/out"
expect "reader gone with SIGPIPE ignored" 1 "dropblank: write error: Broken pipe"

# Memory stays flat however long a line is.
if [ -n "$peak_rss" ]; then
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
