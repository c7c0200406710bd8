#!/bin/bash
# SPDX-License-Identifier: MIT
# The program built to take its scan path from DROPBLANK_SCAN_PATH: each
# path the processor has gives the same bytes as the reference, and a path
# that is unknown or missing here is refused.
#
# usage: scan_path_test.sh [--emulator COMMAND] PROGRAM
set -u
emulator=()
if [ "${1-}" = --emulator ]; then
	read -r -a emulator <<< "$2"
	shift 2
fi
launch=("${emulator[@]}" "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# Source text and random bytes rich in spaces and line feeds.
find /usr/include -name '*.h' | sort | head -300 | xargs cat > "$work/in"
head -c 2000000 /dev/urandom |
	tr '\000-\377' '[ *110][\n*60][x*40][\240*16][\212*16][\t*14]' >> "$work/in"
s70=$(printf '%70s' '')
LC_ALL=C grep -av -E "^ *\$|^$s70" "$work/in" > "$work/want"
# The same as UTF-16 in both byte orders after their marks: Latin-1 makes each
# byte one unit, so the kept lines are the same.
for order in LE BE; do
	mark='\377\376'
	[ $order = LE ] || mark='\376\377'
	for file in in want; do
		{ printf "$mark"; iconv -f latin1 -t UTF-16$order "$work/$file"; } > "$work/$file.utf16$order"
	done
done

found=()
for path in scalar sse2 avx2 avx2+bmi2 neon; do
	DROPBLANK_SCAN_PATH=$path "${launch[@]}" < "$work/in" > "$work/out" 2> "$work/err"
	status=$?
	if [ $status = 2 ] &&
		[ "$(cat "$work/err")" = "dropblank: DROPBLANK_SCAN_PATH: $path: not on this processor" ]; then
		echo "not on this processor: $path"
		continue
	elif [ $status != 0 ] || [ -s "$work/err" ]; then
		fail "$path: exit status $status, standard error '$(cat "$work/err")'"
	elif ! cmp -s "$work/out" "$work/want"; then
		fail "$path: output differs"
	else
		found+=("$path")
		passed=$((passed + 1))
	fi
	for text in utf16LE utf16BE; do
		if DROPBLANK_SCAN_PATH=$path "${launch[@]}" < "$work/in.$text" > "$work/out" &&
			cmp -s "$work/out" "$work/want.$text"; then
			passed=$((passed + 1))
		else
			fail "$path: $text output differs"
		fi
	done
done
# The portable path is on every processor.
[[ " ${found[*]} " == *" scalar "* ]] || fail "the scalar path did not run"

DROPBLANK_SCAN_PATH=sse3 "${launch[@]}" < "$work/in" > "$work/out" 2> "$work/err"
status=$?
if [ $status != 2 ] || [ -s "$work/out" ] ||
	[ "$(cat "$work/err")" != "dropblank: DROPBLANK_SCAN_PATH: sse3: no such scan path" ]; then
	fail "unknown path: exit status $status, standard error '$(cat "$work/err")'"
else
	passed=$((passed + 1))
fi

echo "paths run: ${found[*]}; $passed passed, $failed failed"
[ "$failed" = 0 ]
