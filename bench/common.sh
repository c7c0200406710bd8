# SPDX-License-Identifier: MIT
# What the benchmark scripts share, sourced from the top of the tree with
# size_mb, size (in bytes), dir and runs set: the corpora, the interleaved
# rounds, the median and the instructions counted under qemu-user.

# repeat_to FILE: repeats standard input into FILE until it holds $size bytes.
repeat_to() {
	local base=$dir/base
	cat > "$base"
	: > "$1"
	while [ "$(stat -c %s "$1")" -lt "$size" ]; do cat "$base" >> "$1"; done
	truncate -s "$size" "$1"
	rm -f "$base"
}

make_corpora() {
	[ -s "$dir/double-64" ] && [ "$(stat -c %s "$dir/source")" = "$size" ] && return
	echo "making $size_mb MiB corpora in $dir" >&2
	find /usr/include -type f \( -name '*.h' -o -name '*.hpp' -o -path '*/c++/*' \) -print0 |
		sort -z | xargs -0 cat | repeat_to "$dir/source"
	awk 'BEGIN { srand(7); split("INFO WARN DEBUG ERROR", level, " ");
		for (i = 0; i < 20000; i++) {
			printf "2026-12-20T05:%02d:%02d.%03dZ %s [worker-%d] request id=%08x path=/api/v1/items/%d took %dms\n",
				i % 60, (i * 7) % 60, i % 1000, level[1 + int(rand() * 4)], int(rand() * 16),
				int(rand() * 2147483647), int(rand() * 100000), int(rand() * 900)
			if (rand() < 0.05) print ""
		} }' | repeat_to "$dir/logs"
	awk 'BEGIN { srand(11); for (i = 0; i < 50000; i++) {
			r = rand()
			if (r < 0.6) print ""; else if (r < 0.9) printf "%*s\n", int(rand() * 40), ""
			else print "  some text " i } }' | repeat_to "$dir/mostly-blank"
	head -c 12000000 "$dir/source" | tr -d '\n' > "$dir/one-line"
	for i in 0 1 2 3 4 5 6 7; do
		cut -b $((i * 1048576 + 1))-$((i * 1048576 + 1048575)) "$dir/one-line"
		echo
	done | repeat_to "$dir/long-lines"
	rm -f "$dir/one-line"
	sed 's/$/\r/' "$dir/source" > "$dir/crlf"
	truncate -s "$size" "$dir/crlf"
	# Double-spaced text: a kept run of n bytes, its line feed included,
	# then an empty line.
	for n in 4 16 64; do
		awk -v n=$n 'BEGIN { line = sprintf("%0*d", n - 1, 0); for (i = 0; i < 4096; i++) print line "\n" }' |
			repeat_to "$dir/double-$n"
	done
}

# time_rounds FILE TIMES COMMAND...: runs each command on FILE in turn, from
# a file to a file, round after round, so that drift in the machine's speed
# falls on all of them alike; TIMES gets "command round start end" for each
# run.  Round 0 warms the caches and is not counted.
time_rounds() {
	local input=$1 times=$2 round i start end
	shift 2
	local commands=("$@")
	: > "$times"
	for round in $(seq 0 "$runs"); do
		for i in "${!commands[@]}"; do
			start=$EPOCHREALTIME
			if ! eval "${commands[$i]}" < "$input" > "$dir/out"; then
				echo "bench: ${commands[$i]} failed on ${input##*/}" >&2
				exit 1
			fi
			end=$EPOCHREALTIME
			[ "$round" = 0 ] || echo "$i $round $start $end" >> "$times"
		done
	done
}

# median(a, k): the median of a[1..k], which it leaves sorted.
awk_median='function median(a, k,   i, j, v) {
	for (i = 2; i <= k; i++) { v = a[i]; for (j = i - 1; j > 0 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
	return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
}
'

# qemu_instructions OUTPUT QEMU [OPTION...] PROGRAM: the instructions that
# PROGRAM runs under qemu-user, QEMU with its options, on standard input,
# counted with the plugin bench/qemu_instructions.cpp (built into $dir where
# it is missing or older than its source); the program's output goes to
# OUTPUT.
qemu_instructions() {
	local output=$1 qemu=$2 plugin=$dir/qemu_instructions.so
	shift 2
	[ "$plugin" -nt bench/qemu_instructions.cpp ] ||
		g++ -O2 -shared -fPIC bench/qemu_instructions.cpp -o "$plugin"
	"$qemu" -plugin "$plugin" "$@" 2>&1 > "$output" |
		awk '/^instructions: / { print $2 }'
}
