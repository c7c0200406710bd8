#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows program's own text mode against the C runtime's: the same
# bytes out of both, from a file and from a pipe, on random text rich in
# what text mode changes, and with CR LF pairs and Ctrl-Z placed about the
# end of the first read.  The runtime's text mode works on bytes, so UTF-16
# is translated by the program whichever way its bytes go: there both are
# compared with the bytes it must give.
#
# usage: text_mode_paths_test.sh PROGRAM RUNTIME_PROGRAM
#   RUNTIME_PROGRAM is the program built to leave byte text to the C
#   runtime's text mode on every stream.  Both run under Wine.
set -u
export WINEDEBUG=-all
programs=("$1" "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# Both programs read 128 KiB at a time.
read_size=131072

# The pipe is fed in two pieces with a pause between, so that a read ends
# where the first piece does, at $split.
feed() {
	head -c "$split" "$work/in"
	sleep 0.1
	tail -c +$((split + 1)) "$work/in"
}

# compare NAME: both programs on $work/in, from a file and from a pipe.
compare() {
	local way i
	for way in file pipe; do
		for i in 0 1; do
			if [ $way = file ]; then
				wine "${programs[$i]}" < "$work/in" > "$work/out$i" 2> "$work/err$i"
			else
				feed | wine "${programs[$i]}" > "$work/out$i" 2> "$work/err$i"
			fi
			status[$i]=$?
		done
		if [ "${status[0]}" != 0 ] || [ "${status[1]}" != 0 ] || [ -s "$work/err0" ] ||
			[ -s "$work/err1" ]; then
			fail "$1 from a $way: exit status ${status[0]} and ${status[1]}," \
				"standard error '$(cat "$work/err0")' and '$(cat "$work/err1")'"
		elif ! cmp -s "$work/out0" "$work/out1"; then
			fail "$1 from a $way: $(cmp "$work/out1" "$work/out0" 2>&1 | sed 's/^[^:]*: //')"
			od -An -c "$work/out1" | head -4
			echo "but its own text mode wrote:"
			od -An -c "$work/out0" | head -4
		else
			passed=$((passed + 1))
		fi
	done
}

# UTF-16 in both byte orders, with the bytes each program must write.
utf16_cases=(
	# input                                 output
	'\377\376a\0\n\0\n\0b\0\n\0'            '\377\376a\0\r\0\n\0b\0\r\0\n\0'
	'\376\377\0a\0\r\0\n\0 \0\r\0\n\0b'    '\376\377\0a\0\r\0\n\0b\0\r\0\n'
	# right after the mark, bytes that text mode on bytes would change:
	# a Ctrl-Z and a CR LF that are no units of their own
	'\377\376\032'                         '\377\376\032\r\0\n\0'
	'\376\377\001\032'                     '\376\377\001\032\0\r\0\n'
	'\377\376\r\n'                         '\377\376\r\n\r\0\n\0'
)
for ((c = 0; c < ${#utf16_cases[@]}; c += 2)); do
	printf -- "${utf16_cases[c]}" > "$work/in"
	printf -- "${utf16_cases[c + 1]}" > "$work/want"
	for i in 0 1; do
		wine "${programs[$i]}" < "$work/in" > "$work/out" 2> "$work/err"
		if [ $? != 0 ] || [ -s "$work/err" ] || ! cmp -s "$work/out" "$work/want"; then
			fail "utf-16 '${utf16_cases[c]}' through ${programs[$i]##*/}:" \
				"standard error '$(cat "$work/err")', output:"
			od -An -c "$work/out" | head -4
		else
			passed=$((passed + 1))
		fi
	done
done

spaces() { printf "%$1s" ''; }
# random_text BYTES: random bytes, most of them spaces, LF, CR and CR CR LF,
# with zero, 0xff and runs of spaces about the 70-byte window, and no Ctrl-Z.
random_text() {
	head -c "$1" /dev/urandom |
		tr '\000-\377' '[ *90][\n*40][\r*40][x*40][\000*8][\377*8][R*10][S*5][T*5][U*5][V*5]' |
		LC_ALL=C sed "s/R/\r\r\n/g; s/S/$(spaces 68)/g; s/T/$(spaces 69)/g;
			s/U/$(spaces 70)/g; s/V/$(spaces 71)/g"
}

# Something that text mode changes at every offset about the end of the
# first read: the input up to it is random text ending in x, the rest more
# random text.  Each case is the bytes, as printf formats, and the offsets
# from the end of the read where they begin.
for piece in '\r\n:-1 0' '\r\r\n:-2 -1 0' '\r\032:-1 0' '\032:-1 0 1' '\r:-1'; do
	bytes=${piece%%:*}
	for offset in ${piece#*:}; do
		start=$((read_size + offset))
		{
			random_text $((start - 1)) | head -c $((start - 1))
			printf "x$bytes"
			[ "$bytes" = '\r' ] || random_text 3000
		} > "$work/in"
		split=$read_size
		compare "'$bytes' at $offset from the end of the first read"
	done
done

# Random text across a few reads, with a Ctrl-Z in the middle, a Ctrl-Z at
# the end, a CR at the end, or none.
for endings in 'middle' 'ctrl-z' 'cr' 'none'; do
	for round in 1 2; do
		random_text 400000 > "$work/in"
		size=$(stat -c %s "$work/in")
		case $endings in
		middle)
			at=$(((RANDOM << 15 | RANDOM) % size))
			{ head -c $at "$work/in"; printf '\032'; tail -c +$((at + 1)) "$work/in"; } > "$work/ctrl-z"
			mv "$work/ctrl-z" "$work/in"
			;;
		ctrl-z) printf '\032' >> "$work/in" ;;
		cr) printf '\r' >> "$work/in" ;;
		esac
		split=$(((RANDOM << 15 | RANDOM) % size))
		compare "random text, ending $endings, round $round"
	done
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
