#!/bin/bash
# SPDX-License-Identifier: MIT
# The commands the README and the manual page give for text whose blank
# lines dropblank keeps on Unix-like systems (CR LF line ends, UTF-16 without
# a mark), run as they are written, each on the text it is given for, with
# the bytes that come out compared: with CR LF line ends, and with LF ones
# when the last sed is left out, as the documents say.  Every such command in the two documents
# must be one of those below, and each of those must be in them.
#
# usage: remedies_test.sh [--emulator COMMAND] README MANUAL PROGRAM
#   MANUAL is the configured page (build/dropblank.1); PROGRAM is run as
#   `dropblank`, under COMMAND when given.
set -u
export LC_ALL=C
emulator=
if [ "${1-}" = --emulator ]; then
	emulator=$2
	shift 2
fi
readme=$1 manual=$2 program=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# The commands as a user types them: from the README, its indented lines and
# code spans; from the manual page, its lines in bold, with roff's escapes
# for the minus and the backslash undone.
remedy='^(sed|iconv) .*dropblank'
{
	sed -n -E 's/^ +//p' "$readme"
	grep -o '`[^`]*`' "$readme" | tr -d '`'
} | grep -E "$remedy" | sort -u > "$work/readme-commands"
sed -n 's/^\.B //p' "$manual" | sed 's/\\-/-/g; s/\\e/\\/g' | grep -E "$remedy" |
	sort -u > "$work/manual-commands"

# The text of each case, in UTF-8, and the lines of it that are kept.
s69=$(printf '%69s' '')
s70=$(printf '%70s' '')
crlf_text="Name  Value\r\n\r\n    indented \303\251t\303\251\r\n   \r\n\344\270\255 text\r\n"
crlf_text+="${s70}x\r\n${s69}y\r\n\t\r\n\r\na\rlone CR\r\nlast\r\n"
lf_text=${crlf_text//'\r\n'/'\n'}
kept="Name  Value\n    indented \303\251t\303\251\n\344\270\255 text\n${s69}y\n\t\na\rlone CR\nlast\n"
kept_crlf=${kept//'\n'/'\r\n'}

# make_case CASE ENDS: the input of CASE in $work/input, and in $work/want
# what a remedy should write for it, its lines ended by ENDS (crlf or lf).
make_case() {
	local want=$kept
	[ "$2" = lf ] || want=$kept_crlf
	case $1 in
	bytes-crlf)
		printf -- "$crlf_text" > "$work/input"
		printf -- "$want" > "$work/want"
		;;
	utf16-crlf)
		# As Windows PowerShell 5.1 writes a file; iconv's UTF-16 has a mark.
		{ printf '\377\376'; printf -- "$crlf_text" | iconv -f UTF-8 -t UTF-16LE; } > "$work/input"
		printf -- "$want" | iconv -f UTF-8 -t UTF-16 > "$work/want"
		;;
	utf16le-no-mark-crlf | utf16le-no-mark-lf)
		local text=$crlf_text
		[ "$1" = utf16le-no-mark-crlf ] || text=$lf_text
		printf -- "$text" | iconv -f UTF-8 -t UTF-16LE > "$work/input"
		printf -- "$want" | iconv -f UTF-8 -t UTF-16LE > "$work/want"
		;;
	esac
}

# The program as `dropblank` on PATH.
mkdir "$work/bin"
if [ -n "$emulator" ]; then
	printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$program" > "$work/bin/dropblank"
	chmod +x "$work/bin/dropblank"
else
	ln -s "$program" "$work/bin/dropblank"
fi
# Without a remedy the blank lines stay: a carriage return, and U+000D in
# UTF-16, is data here, and UTF-16 without a mark is bytes.
for case in bytes-crlf utf16-crlf utf16le-no-mark-crlf utf16le-no-mark-lf; do
	make_case $case lf
	if PATH=$work/bin:$PATH dropblank < "$work/input" | cmp -s - "$work/want"; then
		fail "$case: dropblank alone gives what the remedy should"
	fi
done

# run_remedy NAME COMMAND: COMMAND, run in a folder of its own on
# $work/input, writes $work/want and says nothing.
run_remedy() {
	local input output
	# The files it names: the one it reads, and the one it writes.
	input=$(sed -E 's/.*< ([^ ]+).*/\1/' <<< "$2")
	output=$(sed -E 's/.*> ([^ ]+)$/\1/' <<< "$2")
	rm -rf "$work/run" && mkdir "$work/run"
	cp "$work/input" "$work/run/$input"
	if ! (cd "$work/run" && PATH=$work/bin:$PATH bash -c "set -o pipefail; $2") 2> "$work/err"; then
		fail "$1: $2: failed: $(cat "$work/err")"
	elif [ -s "$work/err" ]; then
		fail "$1: $2: said: $(cat "$work/err")"
	elif ! cmp "$work/want" "$work/run/$output"; then
		fail "$1: $2: bytes differ"
		od -An -c "$work/want" | head -4
		od -An -c "$work/run/$output" | head -4
	else
		passed=$((passed + 1))
	fi
}

# Each command as written writes CR LF line ends; the documents say that
# without its last sed it writes LF ones, and that is run too.
back_to_crlf=" | sed 's/\$/\\r/'"
bytes="sed 's/\\r\$//' < in.txt | dropblank | sed 's/\$/\\r/' > out.txt"
utf16="iconv -f UTF-16 -t UTF-8 < in.txt | sed 's/\\r\$//' | dropblank | sed 's/\$/\\r/' | iconv -f UTF-8 -t UTF-16 > out.txt"
utf16le="iconv -f UTF-16LE -t UTF-8 < in.txt | sed 's/\\r\$//' | dropblank | sed 's/\$/\\r/' | iconv -f UTF-8 -t UTF-16LE > out.txt"
remedies=(
	# document  case                  command
	readme      bytes-crlf            "$bytes"
	readme      utf16-crlf            "$utf16"
	readme      utf16le-no-mark-crlf  "$utf16le"
	readme      utf16le-no-mark-lf    "$utf16le"
	manual      bytes-crlf            "$bytes"
	manual      utf16-crlf            "$utf16"
	manual      utf16le-no-mark-crlf  "$utf16le"
	manual      utf16le-no-mark-lf    "$utf16le"
)
: > "$work/listed-readme"
: > "$work/listed-manual"
for ((i = 0; i < ${#remedies[@]}; i += 3)); do
	document=${remedies[i]} case=${remedies[i + 1]} command=${remedies[i + 2]}
	echo "$command" >> "$work/listed-$document"
	if ! grep -qxF -- "$command" "$work/$document-commands"; then
		fail "$document: does not give: $command"
		continue
	fi
	make_case "$case" crlf
	run_remedy "$document, $case" "$command"
	make_case "$case" lf
	run_remedy "$document, $case, LF out" "${command/"$back_to_crlf"/}"
done
for document in readme manual; do
	sort -u "$work/listed-$document" | comm -23 "$work/$document-commands" - > "$work/unlisted"
	while read -r command; do
		fail "$document gives a command this test does not run: $command"
	done < "$work/unlisted"
done

echo "$passed passed, $failed failed"
exit $((failed > 0))
