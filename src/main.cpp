// SPDX-License-Identifier: MIT
// dropblank: copy standard input to standard output without its blank lines.
//
// Standard input is read in large blocks, each block goes through the line
// filter, and the kept runs it yields are written out before the block
// buffer is used again.  The first bytes say which filter: the byte-order
// mark they begin with, if any, names the text's units.
#include "fail.h"
#include "platform_io.h"
#include "same_file.h"
#include "scan_paths.h"
#include "text_filter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The most a read asks for, and the alignment of the buffer: direct I/O
// reads want it aligned to the page, or to more where the file system says
// so.  The storage has room to align it that far with the filter's room for
// a cut unit before it.
const size_t largest_read = 1024 * 1024;
const size_t page_size = 4096;
const size_t most_alignment = 64 * 1024;
alignas(page_size) char block_storage[largest_read + most_alignment];

kept_sink sink;

const char usage[] =
	"usage: dropblank < in > out\n"
	"       dropblank --help | -h | --version\n"
	"Copy standard input to standard output without its blank lines.\n"
	"A line is blank when it is empty or when its first n bytes are all spaces,\n"
	"n being the smaller of its length and 70.\n"
	"After a UTF-16 byte-order mark (FF FE or FE FF), the same holds for 16-bit units.\n"
	"Any other command line is ignored.\n"
	"Exit status: 0 on success, 1 when standard input cannot be read, standard\n"
	"output cannot be written, or both are one file with some of it left to read.\n"
	"Manual: ";

// A sole --help (or -h) or --version answers and exits; any other command
// line is ignored, so that callers passing arguments get the filter as
// before.
void answer_options(int argc, char **argv)
{
	if (argc != 2)
		return;
	if (asks_for_help(argv[1])) {
		char text[sizeof usage + 64];
		snprintf(text, sizeof text, "%s%s\n", usage, manual_where);
		write_text(text);
	} else if (strcmp(argv[1], "--version") == 0)
		write_text("dropblank " DROPBLANK_VERSION "\n");
	else
		return;
	exit(0);
}

// Other arguments are ignored, as callers may rely on; but someone who types
// `dropblank notes.txt` at a terminal is told why nothing seems to happen,
// and where the help is.
void point_to_standard_input(int argc)
{
	if (argc > 1 && input_is_terminal())
		fprintf(stderr,
			"dropblank: reads standard input only; to filter a file: dropblank < FILE;"
			" help: %s\n",
			help_command);
}

char *aligned_block()
{
	size_t wanted = input_alignment();
	size_t alignment = page_size;
	while (alignment < wanted && alignment < most_alignment)
		alignment *= 2;
	char *const start = block_storage + cut_unit_room;
	size_t past = size_t(reinterpret_cast<uintptr_t>(start) % alignment);
	return start + (past ? alignment - past : 0);
}

#ifdef DROPBLANK_SCAN_PATH_FROM_ENVIRONMENT
// A build for tests and benchmarks only: DROPBLANK_SCAN_PATH names the scan
// path to use in place of the fastest, so that each can be measured.
scan_path chosen_scan_path()
{
	const char *name = getenv("DROPBLANK_SCAN_PATH");
	if (!name)
		return fastest_scan_path();
	for (int path = 0; path < scan_path_count; path++) {
		if (strcmp(name, scan_path_name(scan_path(path))) != 0)
			continue;
		if (scan_path_available(scan_path(path)))
			return scan_path(path);
		fprintf(stderr, "dropblank: DROPBLANK_SCAN_PATH: %s: not on this processor\n",
			name);
		exit(2);
	}
	fprintf(stderr, "dropblank: DROPBLANK_SCAN_PATH: %s: no such scan path\n", name);
	exit(2);
}
#else
scan_path chosen_scan_path()
{
	return fastest_scan_path();
}
#endif

// Reads until the input's first bytes decide whether a mark begins it, or
// until the input ends: returns how many bytes came, and in `last` the result
// of the last read, 0 or -1 when the input ended or failed before that.  An
// input that carries no mark is decided by its first read.
size_t read_first_bytes(char *block, size_t size, long *last)
{
	size_t count = 0;
	do {
		*last = read_block(block + count, size - count);
		if (*last > 0)
			count += size_t(*last);
	} while (*last > 0 && input_carries_marks() && !mark_decided(block, count));
	return count;
}

} // namespace

int main(int argc, char **argv)
{
	answer_options(argc, argv);
	point_to_standard_input(argc);
	if (input_is_output()) {
		fputs("dropblank: input file is output file\n", stderr);
		return 1;
	}
	char *const block = aligned_block();
	const size_t read_size = std::min(start_streams(), largest_read);
	sink.flush = write_runs;

	long last;
	const size_t first = read_first_bytes(block, read_size, &last);
	const char *read_failure = last < 0 ? error_reason(errno) : nullptr;
	// No bytes hold a mark where the input carries none.
	const text_mark mark = mark_of(block, input_carries_marks() ? first : 0);
	// The bytes after the mark are the first of the text.
	size_t pending = first - mark.length;
	memmove(block, block + mark.length, pending);
	start_text(mark, pending);
	text_filter filter;
	text_filter_init(&filter, mark, chosen_scan_path(), &sink);

	// Once the input has ended, only the bytes in hand are left to take.
	const bool reading = last > 0;
	while (reading || pending) {
		long got = read_block(block, read_size);
		pending = 0;
		if (got <= 0) {
			if (got < 0)
				read_failure = error_reason(errno);
			break;
		}
		text_filter_block(&filter, block, size_t(got), &sink);
	}
	text_filter_finish(&filter, &sink);
	finish_streams();
	if (read_failure)
		fail("read error", read_failure);
	return 0;
}
