#!/bin/bash
# SPDX-License-Identifier: MIT
# The built program as a user runs it: bytes in, bytes out, exit status and
# standard error.
#
# usage: program_test.sh [--windows | --emulator COMMAND] [--direct-input HELPER]
#                        [--pipe-sizes HELPER] [--shared-stream HELPER]
#                        [--nonblocking-input HELPER] [--read-fails HELPER]
#                        [--interrupted-read LIBRARY]
#                        [--odd-output HELPER] [--serial-input HELPER]
#                        [--case NAME [--skip-note FILE]] PROGRAM [PEAK_RSS]
#   --windows: PROGRAM is the Windows build, run under Wine.  Its streams are
#   in text mode, so CR LF reads as a line end and each line feed it writes
#   comes out as CR LF.
#   --emulator: PROGRAM is built for another processor and runs under
#   COMMAND, split at spaces (for instance 'qemu-s390x -L /usr/s390x-linux-gnu').
#   --direct-input: HELPER runs a command with standard input opened for
#   direct I/O on a file.
#   --pipe-sizes: HELPER runs a command between two pipes and reports their
#   sizes when it has ended.
#   --shared-stream: HELPER runs a command whose standard input and output
#   are one terminal, or one socket.
#   --nonblocking-input: HELPER runs a command with standard input on a
#   nonblocking pipe whose writer stays open.
#   --case: run only the case NAME, one of those that cannot run everywhere
#   (disk_filled_part_way, one_inode_two_file_systems, direct_input,
#   pipes_widened, peak_memory); without it, every other case runs.  A case
#   that cannot run here says why, in FILE too when --skip-note is given, and
#   exits with status 77.
#   --read-fails: HELPER runs a command whose standard input gives the bytes
#   of a file and then fails to read.
#   --interrupted-read: LIBRARY, preloaded, makes every other read of
#   standard input fail with EINTR.
#   --odd-output: HELPER, a Windows program, runs a command with a standard
#   output of an odd kind: here one that takes no bytes once it is full,
#   though each write succeeds.
#   --serial-input: HELPER runs a command that can read a serial port, COM9
#   under Wine, which gives the bytes of a file.
#   PEAK_RSS, when given, is the helper that reports a child's peak memory.
set -u
shopt -s extglob
windows=false
direct_input=
pipe_sizes=
shared_stream=
nonblocking_input=
only=
skip_note=
read_fails=
interrupted_read=
odd_output=
serial_input=
emulator=()
while true; do
	case "${1-}" in
	--windows) windows=true; shift; export WINEDEBUG=-all ;;
	--emulator) read -r -a emulator <<< "$2"; shift 2 ;;
	--direct-input) direct_input=$2; shift 2 ;;
	--pipe-sizes) pipe_sizes=$2; shift 2 ;;
	--shared-stream) shared_stream=$2; shift 2 ;;
	--nonblocking-input) nonblocking_input=$2; shift 2 ;;
	--case) only=$2; shift 2 ;;
	--skip-note) skip_note=$2; shift 2 ;;
	--read-fails) read_fails=$2; shift 2 ;;
	--interrupted-read) interrupted_read=$2; shift 2 ;;
	--odd-output) odd_output=$2; shift 2 ;;
	--serial-input) serial_input=$2; shift 2 ;;
	*) break ;;
	esac
done
program=$1
peak_rss=${2-}
launch=("${emulator[@]}" "$program")
$windows && launch=(wine "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

finish() {
	echo "$passed passed, $failed failed"
	exit $((failed > 0))
}

# skip WHY: the case chosen with --case cannot run here.  A failure already
# seen still fails it.
skip() {
	[ "$failed" = 0 ] || finish
	echo "skipped: $only: $1"
	if [ -n "$skip_note" ]; then
		mkdir -p "$(dirname "$skip_note")"
		echo "$1" > "$skip_note"
	fi
	exit 77
}

# expect NAME STATUS STDERR: judge the last run, whose output is in $work/out
# and is compared with $work/want.  STDERR is a shell pattern.
expect() {
	local name=$1 want_status=$2 want_err=$3
	if [ "$status" != "$want_status" ]; then
		fail "$name: exit status $status, not $want_status; standard error was '$(cat "$work/err")'"
	elif [[ "$(tr -d '\r' < "$work/err")" != $want_err ]]; then
		fail "$name: standard error was '$(cat "$work/err")'"
	elif ! cmp -s "$work/out" "$work/want"; then
		fail "$name: output differs: $(cmp "$work/want" "$work/out" 2>&1 | sed 's/^[^:]*: //')"
		echo "expected:"
		od -An -c "$work/want" | head -5
		echo "actual:"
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

# The reasons for failures are the system's own: on Windows its words, as
# Windows or Wine gives them (Wine hands a program started with standard input
# closed a directory there).  reason LINUX WINDOWS: the reason as a pattern.
reason() { if $windows; then echo "$2"; else echo "$1"; fi; }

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

# Real text and random bytes in $work/real, and the lines of it that are
# kept in $work/want.
make_real_text() {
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
}

# A disk that fills up part way through a write: a small file system of its
# own, mounted in a mount namespace of its own (which takes the mount away
# with it), where that can be done.  The last write there comes back short
# before one fails.
case_disk_filled_part_way() {
	mkdir "$work/small"
	yes 'a kept line' | head -c 1000000 > "$work/lines"
	unshare -m true 2> /dev/null || skip "no mount namespace can be made here"
	unshare -m --propagation private bash -c 'small=$1; shift
		mount -t tmpfs -o size=64k tmpfs "$small" 2> /dev/null || exit 77
		"$@" > "$small/out"' bash "$work/small" "${launch[@]}" < "$work/lines" 2> "$work/err"
	status=$?
	[ "$status" != 77 ] || skip "no small file system can be mounted here"
	: > "$work/out"
	: > "$work/want"
	expect "disk filled part way" 1 \
		"dropblank: write error: $(reason 'No space left on device' 'Disk full')"
}

# Two files on two file systems are two files, though their inode numbers
# be the same: two fresh tmpfs mounts in a mount namespace of their own
# number their first files alike, where that can be done.  The input still
# has all its bytes to be read, as when the same file would be refused.
case_one_inode_two_file_systems() {
	mkdir "$work/one" "$work/two"
	printf 'one\n\n  \ntwo\n' > "$work/in"
	unshare -m true 2> /dev/null || skip "no mount namespace can be made here"
	unshare -m --propagation private bash -c 'one=$1 two=$2 in=$3 out=$4; shift 4
		mount -t tmpfs tmpfs "$one" 2> /dev/null && mount -t tmpfs tmpfs "$two" 2> /dev/null ||
			exit 77
		cp "$in" "$one/file" && : > "$two/file" || exit 1
		[ "$(stat -c %i "$one/file")" = "$(stat -c %i "$two/file")" ] || exit 78
		"$@" < "$one/file" > "$two/file"
		status=$?
		cp "$two/file" "$out"
		exit $status' bash "$work/one" "$work/two" "$work/in" "$work/out" "${launch[@]}" \
		2> "$work/err"
	status=$?
	[ "$status" != 77 ] || skip "no tmpfs can be mounted here"
	[ "$status" != 78 ] || skip "two tmpfs mounts here do not number their first files alike"
	printf 'one\ntwo\n' > "$work/want"
	expect "one inode number on two file systems" 0 ""
}

# Input opened for direct I/O, which reads only into an aligned buffer, and
# only at offsets that are a multiple of the file system's block: from one
# that is not, the input is read the ordinary way.
case_direct_input() {
	make_real_text
	for offset in 0 1000; do
		tail -c +$((offset + 1)) "$work/real" | LC_ALL=C grep -av -E "^ *\$|^$s70" > "$work/want"
		"$direct_input" "$work/real" $offset "${launch[@]}" > "$work/out" 2> "$work/err"
		status=$?
		[ "$status" != 77 ] || skip "$(cat "$work/err")"
		expect "input opened for direct I/O at offset $offset" 0 ""
	done
}

# Pipes on either side are widened, where the system allows more than the
# 64 KiB a pipe starts with, so that data crosses them in larger pieces.
case_pipes_widened() {
	printf 'one\n\n  \ntwo\n' | "$pipe_sizes" "$work/sizes" "${launch[@]}" > "$work/out" 2> "$work/err"
	status=$?
	printf 'one\ntwo\n' > "$work/want"
	expect "between two pipes" 0 ""
	pipe_max=$(cat /proc/sys/fs/pipe-max-size)
	read -r in_size out_size < "$work/sizes"
	if [ "$pipe_max" -le 65536 ]; then
		skip "pipe-max-size is $pipe_max, no more than the 64 KiB a pipe starts with"
	elif [ "$in_size" -le 65536 ] || [ "$out_size" -le 65536 ]; then
		fail "pipes not widened: input $in_size, output $out_size bytes"
	else
		passed=$((passed + 1))
	fi
}

# Memory stays flat however long a line is.  Under an emulator the peak
# would be the emulator's: not measured there.
case_peak_memory() {
	[ ${#emulator[@]} = 0 ] || skip "under ${emulator[0]##*/} the peak would be the emulator's"
	size=$((256 * 1024 * 1024))
	# one_long_line NAME WANT COMMAND...: the output of COMMAND, one line, is
	# WANT bytes long once filtered, with the peak memory small.
	one_long_line() {
		local name=$1 want=$2 got kib
		shift 2
		got=$("$@" | "$peak_rss" "$work/rss" "$program" 2> "$work/err" | wc -c)
		kib=$(cat "$work/rss")
		if [ "$got" != "$want" ] || [ -s "$work/err" ]; then
			fail "$name: $got bytes out, not $want"
		elif [ "$kib" -ge 4096 ]; then
			fail "$name: peak memory $kib KiB"
		else
			passed=$((passed + 1))
		fi
	}
	repeated() { head -c "$1" /dev/zero | tr '\0' "$2"; }
	for byte in a ' ' '\0'; do
		want=$((size + 1))
		[ "$byte" = ' ' ] && want=0
		one_long_line "one line of 256 MiB of '$byte'" $want repeated $size "$byte"
	done
	# In UTF-16LE, after its mark: the mark, and the line with its line feed.
	utf16le_line() { printf '\377\376'; repeated $((size / 2)) "$1" | iconv -f latin1 -t UTF-16LE; }
	one_long_line "one UTF-16 line of 256 MiB of 'a'" $((size + 4)) utf16le_line a
	one_long_line "one UTF-16 line of 256 MiB of ' '" 2 utf16le_line ' '
}

if [ -n "$only" ]; then
	declare -F "case_$only" > /dev/null || { echo "program_test.sh: no case $only"; exit 2; }
	"case_$only"
	finish
fi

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

# A sole --help or --version answers without reading standard input, which
# is closed here; any other command line is ignored and the input filtered.
# (/? is --help on Windows only.)
printf 'x\n\n' > "$work/in"
# The usage names the platform's help options: /? too on Windows.
options_line='       dropblank --help | -h | --version'
$windows && options_line='       dropblank /\? | --help | -h | --version'
usage="usage: dropblank < in > out
$options_line
*70*Exit status*Manual: *"
options=(
	# name                        arguments       answer
	"--help"                      "--help"        "$usage"
	"--version"                   "--version"     'dropblank [0-9]*.[0-9]*.[0-9]*'
	"/?"                          "'/?'"          "$($windows && echo "$usage")"
	"--help among other arguments" "--help -x"    ""
	"--help after an argument"    "- --help"      ""
	"--version twice"             "--version --version" ""
	"an empty argument"           "''"            ""
	"a prefix of --help"          "--hel"         ""
	"--help with a value"         "--help=x"      ""
	"-h"                          "-h"            "$usage"
	"-h among other arguments"    "-h notes.txt"  ""
)
for ((i = 0; i < ${#options[@]}; i += 3)); do
	name=${options[i]} answer=${options[i + 2]}
	eval "arguments=(${options[i + 1]})"
	if [ -n "$answer" ]; then
		run "${arguments[@]}" <&-
		# Only the answer's shape is judged, line ends aside; it ends in one.
		if [ "$status" != 0 ] || [ -s "$work/err" ] || [ -n "$(tail -c 1 "$work/out")" ] ||
			[[ $(tr -d '\r' < "$work/out") != $answer ]]; then
			fail "$name: exit status $status, standard error '$(cat "$work/err")', output:"
			od -An -c "$work/out" | head -8
		else
			passed=$((passed + 1))
		fi
	else
		printf 'x\n' > "$work/want"
		as_written
		run "${arguments[@]}" < "$work/in"
		expect "$name is ignored" 0 ""
	fi
done
if $windows; then
	run --help <&-
	cp "$work/out" "$work/help"
	run '/?' <&-
	cp "$work/help" "$work/want"
	expect "/? answers as --help does" 0 ""
fi
for option in --help --version; do
	: > "$work/want"
	: > "$work/out"
	"${launch[@]}" $option < /dev/null > /dev/full 2> "$work/err"
	status=$?
	expect "$option to a full disk" 1 \
		"dropblank: write error: $(reason 'No space left on device' 'Disk full')"
	"${launch[@]}" $option < /dev/null >&- 2> "$work/err"
	status=$?
	expect "$option to a closed standard output" 1 \
		"dropblank: write error: $(reason 'Bad file descriptor' 'Invalid handle')"
done

# Real text and random bytes, from a file and from a pipe, against a
# reference made with grep: a line goes when it is all spaces or its first
# 70 bytes are.
make_real_text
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

# A first byte that begins no byte-order mark decides at once: a line typed
# at a terminal comes out while the input is still open.
mkfifo "$work/typed"
"${launch[@]}" < "$work/typed" > "$work/out" 2> "$work/err" &
typing=$!
exec 3> "$work/typed"
printf 'a\n' >&3
for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.1; done
cp "$work/out" "$work/typed-early"
exec 3>&-
wait "$typing"
status=$?
cp "$work/typed-early" "$work/out"
printf 'a\n' > "$work/want"
as_written
expect "a line typed at a terminal comes out at once" 0 ""

# So does a line of UTF-16 from a pipe, its line end with it.
rm "$work/typed"
mkfifo "$work/typed"
if $windows; then printf '\377\376a\0\r\0\n\0' > "$work/want"; else printf '\377\376a\0\n\0' > "$work/want"; fi
"${launch[@]}" < "$work/typed" > "$work/out" 2> "$work/err" &
typing=$!
exec 3> "$work/typed"
printf '\377\376a\0\n\0' >&3
for _ in $(seq 200); do cmp -s "$work/out" "$work/want" && break; sleep 0.1; done
cp "$work/out" "$work/typed-early"
exec 3>&-
wait "$typing"
status=$?
cp "$work/typed-early" "$work/out"
expect "a line of utf-16 from a pipe comes out at once" 0 ""

# Text after a byte-order mark.  A UTF-8 mark is written first and the first
# line is judged without it.
check "utf-8 mark, first line of spaces" '\357\273\277   \n\n  x\ny' '\357\273\277  x\ny\n'
# A mark that comes a byte at a time is still a mark.  Every line after the
# UTF-16 one is blank, so the mark alone comes out, as from a mark alone.
{
	for piece in '\357' '\273' '\277' ' \n' 'x\n'; do printf -- "$piece"; sleep 0.02; done
} | run
printf '\357\273\277x\n' > "$work/want"
as_written
expect "utf-8 mark a byte at a time" 0 ""
{
	for piece in '\377' '\376' ' ' '\0' '\n\0' '\n\0'; do printf -- "$piece"; sleep 0.02; done
} | run
printf '\377\376' > "$work/want"
expect "utf-16 mark a byte at a time, its lines blank" 0 ""
# Reads that end inside units: each cut unit waits for its second byte.
{
	for piece in '\377\376a' '\0 ' '\0\n' '\0 ' '\0\n' '\0 \0' ' ' '\0b\0\n' '\0'; do
		printf -- "$piece"
		sleep 0.02
	done
} | run
printf 'a \n  b\n' > "$work/want"
as_written
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/want"; } > "$work/want.utf16"
mv "$work/want.utf16" "$work/want"
expect "utf-16 in pieces that end inside units" 0 ""
printf '\377\376' > "$work/in"
cp "$work/in" "$work/want"
run < "$work/in"
expect "utf-16 mark alone" 0 ""

# utf16_case NAME ENCODING MARK TEXT: TEXT, a printf format of UTF-8 lines,
# goes in as ENCODING after MARK.  The lines to keep are found with grep in
# the UTF-8 text, which has the same lines and the same spaces in them, and
# go out as ENCODING after MARK.
utf16_case() {
	printf -- "$4" > "$work/text"
	{ printf -- "$3"; iconv -f UTF-8 -t "$2" "$work/text"; } > "$work/in"
	if $windows; then tr -d '\r' < "$work/text"; else cat "$work/text"; fi |
		LC_ALL=C grep -av -E "^ *\$|^$s70" > "$work/want"
	as_written
	{ printf -- "$3"; iconv -f UTF-8 -t "$2" "$work/want"; } > "$work/want.$2"
	mv "$work/want.$2" "$work/want"
	run < "$work/in"
	expect "$1" 0 ""
}
# As Windows PowerShell 5.1 writes a file: UTF-16LE after FF FE, lines
# ended by CR LF.  Elsewhere the carriage returns are data, so a line of
# spaces and CR is kept; on Windows CR LF is a line end.
powershell_text="Name  Value\r\n\r\n    indented \303\251t\303\251\r\n   \r\n"
powershell_text+="\344\270\255 text\r\n${s70}x\r\n${s69}y\r\n\t\r\n\r\nlast\r\n"
utf16_case "utf-16le file as PowerShell writes it" UTF-16LE '\377\376' "$powershell_text"
utf16_case "utf-16be file" UTF-16BE '\376\377' \
	"\n  \n\303\251\n${s70}x\n ${s69}y\n  \344\270\255\n\nlast"
# An odd byte at the end is the last line's last character, written as it
# came; the line feed after it is a whole unit, on Windows after a CR unit.
odd_byte_cases=(
	# input                output                     on Windows
	'\377\376a\0\n\0 \0b'    '\377\376a\0\n\0 \0b\n\0'    '\377\376a\0\r\0\n\0 \0b\r\0\n\0'
	'\377\376   '           '\377\376   \n\0'            '\377\376   \r\0\n\0'
	'\376\377 '             '\376\377 \0\n'              '\376\377 \0\r\0\n'
)
column=1
$windows && column=2
for ((i = 0; i < ${#odd_byte_cases[@]}; i += 3)); do
	printf -- "${odd_byte_cases[i]}" > "$work/in"
	printf -- "${odd_byte_cases[i + column]}" > "$work/want"
	run < "$work/in"
	expect "utf-16 with an odd byte at the end: '${odd_byte_cases[i]}'" 0 ""
done

# A character device's input is byte text, read through the C runtime's text
# mode from the first byte, whatever its first bytes: a serial port gives
# bytes, a console typed text.  So FF FE is two bytes there, and a CR LF or a
# Ctrl-Z is text mode's, wherever it falls.
if [ -n "$serial_input" ]; then
	serial_cases=(
		# input                           output
		'\377\376\032\004\n\0b\0\n\0'       '\377\376\r\n'
		'\377\376\r\nb\0\032'               '\377\376\r\nb\0\r\n'
		'\357\273\277 \r\n\r\nx\032'         '\357\273\277 \r\nx\r\n'
		'a\r\n\r\n  \r\nb\032c\n'            'a\r\nb\r\n'
	)
	for ((i = 0; i < ${#serial_cases[@]}; i += 2)); do
		printf -- "${serial_cases[i]}" > "$work/in"
		printf -- "${serial_cases[i + 1]}" > "$work/want"
		"$serial_input" "${WINEPREFIX:-$HOME/.wine}/dosdevices/com9" "$work/in" \
			wine cmd /c "$(winepath -w "$program") < COM9" > "$work/out" 2> "$work/err"
		status=$?
		expect "from a serial port: '${serial_cases[i]}'" 0 ""
	done
fi

# Failures are reported, never passed off as success.
: > "$work/want"
: > "$work/out"
printf 'a\n' | "${launch[@]}" > /dev/full 2> "$work/err"
status=$?
expect "disk full" 1 "dropblank: write error: $(reason 'No space left on device' 'Disk full')"

printf 'a\n' | "${launch[@]}" >&- 2> "$work/err"
status=$?
expect "standard output closed" 1 \
	"dropblank: write error: $(reason 'Bad file descriptor' 'Invalid handle')"

# A write that succeeds having taken nothing fails, rather than being asked
# again for ever.
if [ -n "$odd_output" ]; then
	yes 'a kept line' | head -c 100000 > "$work/in"
	: > "$work/want"
	: > "$work/out"
	wine "$odd_output" stalled "$(winepath -w "$program")" < "$work/in" 2> "$work/err"
	status=$?
	expect "output that takes nothing" 1 "dropblank: write error: Input/output error"
fi

# A standard output that was never open is no failure when nothing is kept
# to go to it, though closing it at the end fails.  (The Windows build does
# not close it.)
if ! $windows; then
	printf '\n  \n' | "${launch[@]}" >&- 2> "$work/err"
	status=$?
	expect "nothing to write to a closed standard output" 0 ""
fi

run <&-
expect "standard input closed" 1 \
	"dropblank: read error: $(reason 'Bad file descriptor' '@(Invalid handle|Invalid function)')"

run < /
expect "standard input a directory" 1 \
	"dropblank: read error: $(reason 'Is a directory' '@(Invalid function|Access denied)')"

# A read that fails after some input: the line in hand is ended as at the
# end of the input, kept with a line feed or dropped, before the failure is
# reported.  The read after the input fails with EAGAIN, the pipe being
# nonblocking and its writer open.
if [ -n "$nonblocking_input" ]; then
	y300=$(printf '%300s' '' | tr ' ' y)
	nonblocking_cases=(
		# input              output
		'x\n\ny'             'x\ny\n'
		"x\n\n$y300"         "x\n$y300\n"
		'x\n  \n   '         'x\n'
	)
	for ((i = 0; i < ${#nonblocking_cases[@]}; i += 2)); do
		printf -- "${nonblocking_cases[i]}" |
			timeout 20 "$nonblocking_input" "${launch[@]}" > "$work/out" 2> "$work/err"
		status=$?
		printf -- "${nonblocking_cases[i + 1]}" > "$work/want"
		expect "read error after '${nonblocking_cases[i]:0:12}'" 1 \
			'dropblank: read error: Resource temporarily unavailable'
	done
fi

# A read that fails after the first bytes: the line in hand is handled as
# any other, then the failure is reported, also when the bytes before it end
# in what Windows' text mode holds back for the next read (a CR, a CR unit,
# half a unit).  The start of a mark cut short by it is bytes.
if [ -n "$read_fails" ]; then
	read_cases=(
		# input               output                 on Windows
		'a b\n\n  x'          'a b\n  x\n'           'a b\r\n  x\r\n'
		'\377'                '\377\n'               '\377\r\n'
		'\357\273'            '\357\273\n'           '\357\273\r\n'
		'\357\273\277  \nx'   '\357\273\277x\n'       '\357\273\277x\r\n'
		'\377\376a\0'          '\377\376a\0\n\0'       '\377\376a\0\r\0\n\0'
		'a\r'                 'a\r\n'               'a\r\r\n'
		'\377\376a\0\r\0'      '\377\376a\0\r\0\n\0'   '\377\376a\0\r\0\r\0\n\0'
		'\376\377\0a\0\r'      '\376\377\0a\0\r\0\n'   '\376\377\0a\0\r\0\r\0\n'
		'\377\376a\0b'         '\377\376a\0b\n\0'       '\377\376a\0b\r\0\n\0'
		'\377\376a\0\n\0b'      '\377\376a\0\n\0b\n\0'   '\377\376a\0\r\0\n\0b\r\0\n\0'
	)
	column=1
	$windows && column=2
	for ((i = 0; i < ${#read_cases[@]}; i += 3)); do
		printf -- "${read_cases[i]}" > "$work/in"
		printf -- "${read_cases[i + column]}" > "$work/want"
		"$read_fails" "$work/in" "${launch[@]}" > "$work/out" 2> "$work/err"
		status=$?
		expect "read error after '${read_cases[i]}'" 1 \
			"dropblank: read error: $(reason 'Connection reset by peer' 'Pipe not connected')"
	done
fi

head -c 8000000 "$work/real" > "$work/big"
(
	trap '' PIPE
	"${launch[@]}" < "$work/big" 2> "$work/err" | head -c 1 > /dev/null
	echo "${PIPESTATUS[0]}" > "$work/status"
)
status=$(cat "$work/status")
gone='@(Broken pipe|The pipe is being closed|The pipe has been ended|Pipe not connected)'
expect "reader gone with SIGPIPE ignored" 1 "dropblank: write error: $(reason 'Broken pipe' "$gone")"

# A file cut short while it is read (a log rotated away) just ends sooner.
yes 'a kept line' | head -c 64000000 > "$work/shrinking"
{ sleep 0.2; : > "$work/shrinking"; } &
"${launch[@]}" < "$work/shrinking" 2> "$work/err" | { sleep 0.4; cat > /dev/null; }
status=${PIPESTATUS[0]}
wait
expect "input file truncated while read" 0 ""

# Standard input and output the same file.  While some of it is still to be
# read, the output would land on that input or after it, where the reads
# reach: the program refuses before it reads, and the file is left as it
# was.  Each case is shell words for eval; each run of the program is bounded
# in time and file size should it loop reading its own output.
same="$work/same"
printf 'one\n\n  \ntwo\n' > "$work/same.orig"
bounded() { (ulimit -f 4096; timeout 20 "${launch[@]}"); }
# on_same_file CASE: runs CASE on a fresh copy of the file, which is then
# the output to judge.
on_same_file() {
	cp "$work/same.orig" "$same"
	eval "$1" 2> "$work/err"
	status=$?
	cp "$same" "$work/out"
}
for case in 'bounded < "$same" >> "$same"' \
		'bounded < "$same" 1<> "$same"' \
		'bounded 0<> "$same" 1>&0' \
		'{ cat "$work/same.orig"; bounded < "$same"; } 1<> "$same"' \
		': > "$same"; { cat "$work/same.orig"; bounded < "$same"; } >> "$same"'; do
	on_same_file "$case"
	cp "$work/same.orig" "$work/want"
	expect "input is output: $case" 1 "dropblank: input file is output file"
done

# CASE WANT: the same file where nothing is left to read, or no file at all.
same_file_allowed() {
	on_same_file "$1"
	printf -- "$2" > "$work/want"
	expect "not input as output: $1" 0 ""
}
same_file_allowed 'bounded < "$same" > "$same"' ''
same_file_allowed '{ cat > /dev/null; bounded; } < "$same" >> "$same"' 'one\n\n  \ntwo\n'
same_file_allowed 'bounded 0<> /dev/null 1>&0' 'one\n\n  \ntwo\n'

# Past 2 GiB, where a 32-bit program needs 64-bit file offsets to tell: a
# sparse file with all of it to read is refused and left as it was, and a
# file whose input is placed past its end (by dd, which says it cannot skip
# there) has nothing left to read.
large=$work/large
truncate -s 2147483649 "$large"
bounded < "$large" >> "$large" 2> "$work/err"
status=$?
stat -c %s "$large" > "$work/out"
echo 2147483649 > "$work/want"
expect "input is output, a file past 2 GiB" 1 "dropblank: input file is output file"
rm -f "$large"
same_file_allowed '{ dd bs=1 skip=2147483648 count=0 2> /dev/null; bounded; } < "$same" >> "$same"' \
	'one\n\n  \ntwo\n'

# A read interrupted by a signal before it read anything is asked again,
# from a file and from a pipe, the first read and the mark's included.  A
# sanitizer's runtime would rather come first among the preloaded.
if [ -n "$interrupted_read" ]; then
	interrupted() {
		LD_PRELOAD=$interrupted_read ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
			"${launch[@]}" "$@" > "$work/out" 2> "$work/err"
	}
	make_real_text
	interrupted < "$work/real"
	status=$?
	expect "reads interrupted, from a file" 0 ""
	cat "$work/real" | interrupted
	status=$?
	expect "reads interrupted, from a pipe" 0 ""
	printf '\377\376a\0\n\0\n\0 \0\n\0b\0' > "$work/in"
	printf '\377\376a\0\n\0b\0\n\0' > "$work/want"
	interrupted < "$work/in"
	status=$?
	expect "reads interrupted, utf-16 from a file" 0 ""
fi

# One terminal as both, as when the program is run at one, or one socket:
# no file, so nothing is refused.  Arguments are ignored, but at a terminal,
# where `dropblank notes.txt` would wait for the keyboard, the program says
# once how to filter a file, and goes on; elsewhere it says nothing.  A
# terminal whose input is ended at once (Ctrl-D on an empty line) ends the
# program as any empty input does.
if [ -n "$shared_stream" ]; then
	note='dropblank: reads standard input only; to filter a file: dropblank < FILE; help: dropblank --help'
	shared_cases=(
		# input                         arguments       output
		'one\n\n  \ntwo\n   \nlast'     ''              'one\ntwo\nlast\n'
		'one\n\ntwo\n'                  'notes.txt -x'  'one\ntwo\n'
		'one\n\ntwo\n'                  'notes.txt'     'one\ntwo\n'
		''                              ''              ''
		''                              'notes.txt'     ''
	)
	for stream in terminal socket; do
		for ((i = 0; i < ${#shared_cases[@]}; i += 3)); do
			read -r -a arguments <<< "${shared_cases[i + 1]}"
			printf -- "${shared_cases[i]}" |
				timeout 20 "$shared_stream" $stream "${launch[@]}" "${arguments[@]}" \
					> "$work/out" 2> "$work/err"
			status=$?
			printf -- "${shared_cases[i + 2]}" > "$work/want"
			said=
			[ $stream = terminal ] && [ ${#arguments[@]} -gt 0 ] && said=$note
			expect "one $stream, '${shared_cases[i]:0:10}', arguments '${arguments[*]}'" 0 "$said"
		done
	done
fi

finish
