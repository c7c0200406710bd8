#!/bin/bash
# SPDX-License-Identifier: MIT
# The program built to take its scan path from DROPBLANK_SCAN_PATH and its
# text-mode pieces from DROPBLANK_TEXT_MODE_PIECES: each path the processor
# has gives the same bytes as the reference, each path and set of pieces it
# has is the one --debug says was taken, and a name that is unknown or
# missing here is refused.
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

# What --debug says was taken, with nothing forced: the fastest of each.
"${launch[@]}" --debug < /dev/null > /dev/null 2> "$work/err"
taken=$(sed -n 's/^dropblank: scan path \([^ ]*\), text-mode pieces \([^ ]*\)$/\1 \2/p' "$work/err")
[ -n "$taken" ] || fail "--debug said '$(cat "$work/err")'"
read -r fastest_path fastest_pieces <<< "$taken"
echo "taken here: scan path $fastest_path, text-mode pieces $fastest_pieces"

# Text beyond Latin-1, UTF-8 made UTF-16 after its marks: long lines that
# end, anywhere in the scan's spans, in a unit one of whose bytes is a line
# feed's or a space's (U+010A, U+0120, U+200A, U+0A0A), or in CJK,
# followed by an empty line or by spaces.  Spaces and line feeds are one
# byte in UTF-8, so its kept lines are those of the UTF-16.
awk 'BEGIN { srand(34); split("A B C D E", end, " "); split("\n| \n|   \n", after, "|")
	for (i = 0; i < 6000; i++) {
		line = sprintf("%*s", int(rand() * 200), ""); gsub(/ /, "x", line)
		if (rand() < 0.3) line = sprintf("%*s", int(rand() * 90), "") line
		printf "%s%s\n%s", line, end[1 + int(rand() * 5)], rand() < 0.5 ? after[1 + int(rand() * 3)] : ""
	} }' | LC_ALL=C sed 's/A/\xc4\x8a/g; s/B/\xc4\xa0/g; s/C/\xe2\x80\x8a/g; s/D/\xe0\xa8\x8a/g; s/E/\xe4\xb8\xad/g' \
	> "$work/wide-in"
LC_ALL=C grep -av -E "^ *\$|^$s70" "$work/wide-in" > "$work/wide-want"
# Both as UTF-16 in both byte orders after their marks, the first read as
# Latin-1, which makes each byte one unit: the kept lines are the same.
for order in LE BE; do
	mark='\377\376'
	[ $order = LE ] || mark='\376\377'
	for file in in want wide-in wide-want; do
		from=latin1
		[[ $file != wide-* ]] || from=UTF-8
		{ printf "$mark"; iconv -f $from -t UTF-16$order "$work/$file"; } > "$work/$file.utf16$order"
	done
done

found=()
for path in scalar sse2 avx2 avx2+bmi2 neon; do
	DROPBLANK_SCAN_PATH=$path "${launch[@]}" --debug < "$work/in" > "$work/out" 2> "$work/err"
	status=$?
	if [ $status = 2 ] &&
		[ "$(cat "$work/err")" = "dropblank: DROPBLANK_SCAN_PATH: $path: not on this processor" ]; then
		echo "not on this processor: $path"
		continue
	elif [ $status != 0 ] ||
		[ "$(cat "$work/err")" != "dropblank: scan path $path, text-mode pieces $fastest_pieces" ]; then
		fail "$path: exit status $status, standard error '$(cat "$work/err")'"
	elif ! cmp -s "$work/out" "$work/want"; then
		fail "$path: output differs"
	else
		found+=("$path")
		passed=$((passed + 1))
	fi
	for text in in.utf16LE in.utf16BE wide-in.utf16LE wide-in.utf16BE; do
		if DROPBLANK_SCAN_PATH=$path "${launch[@]}" < "$work/$text" > "$work/out" &&
			cmp -s "$work/out" "$work/${text/in/want}"; then
			passed=$((passed + 1))
		else
			fail "$path: $text output differs"
		fi
	done
done
# The portable path is on every processor.
[[ " ${found[*]} " == *" scalar "* ]] || fail "the scalar path did not run"

# The pieces of Windows' text mode, which the Linux program chooses as the
# Windows one does and does not use.
pieces=()
for set in none sse2 avx2 avx512; do
	DROPBLANK_TEXT_MODE_PIECES=$set "${launch[@]}" --debug < "$work/in" > "$work/out" 2> "$work/err"
	status=$?
	if [ $status = 2 ] &&
		[ "$(cat "$work/err")" = "dropblank: DROPBLANK_TEXT_MODE_PIECES: $set: not on this processor" ]; then
		continue
	elif [ $status != 0 ] ||
		[ "$(cat "$work/err")" != "dropblank: scan path $fastest_path, text-mode pieces $set" ] ||
		! cmp -s "$work/out" "$work/want"; then
		fail "pieces $set: exit status $status, standard error '$(cat "$work/err")'"
	else
		pieces+=("$set")
		passed=$((passed + 1))
	fi
done
echo "text-mode pieces forced: ${pieces[*]}"
[[ " ${pieces[*]} " == *" none "* ]] || fail "no pieces could not be forced"

# unknown VARIABLE NAME WHAT: an unknown name is refused, and nothing read.
unknown() {
	env "$1=$2" "${launch[@]}" < "$work/in" > "$work/out" 2> "$work/err"
	status=$?
	if [ $status != 2 ] || [ -s "$work/out" ] ||
		[ "$(cat "$work/err")" != "dropblank: $1: $2: no such $3" ]; then
		fail "unknown $3: exit status $status, standard error '$(cat "$work/err")'"
	else
		passed=$((passed + 1))
	fi
}
unknown DROPBLANK_SCAN_PATH sse3 "scan path"
unknown DROPBLANK_TEXT_MODE_PIECES avx "text-mode pieces"

echo "paths run: ${found[*]}; $passed passed, $failed failed"
[ "$failed" = 0 ]
