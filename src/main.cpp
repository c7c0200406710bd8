// SPDX-License-Identifier: MIT
// dropblank: copy standard input to standard output without its blank lines.
//
// Standard input is read in large blocks, each block goes through the line
// filter, and the kept runs it yields are written out before the block
// buffer is used again.  The first bytes say which filter: the byte-order
// mark they begin with, if any, names the text's units, and the bytes read
// with it are the text's first block.
#include "platform/fail.h"
#include "platform/platform_io.h"
#include "platform/same_file.h"
#include "scan/scan_paths.h"
#include "scan/text_filter.h"
#ifdef DROPBLANK_SCAN_PATH_FROM_ENVIRONMENT
#include "windows_text/text_mode_pieces.h"
#endif

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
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
#ifdef __SANITIZE_ADDRESS__
// Under AddressSanitizer the storage begins with a page that no write may
// reach: the filter's room before the block is all that keeps a cut unit's
// byte inside the storage, and without it the byte would land unseen in the
// padding before it.
const size_t guard_size = page_size;
#else
const size_t guard_size = 0;
#endif
alignas(page_size) char block_storage[guard_size + largest_read + most_alignment];

kept_sink sink;

// The options line is the platform's: help_options names --help and -h, and
// /? on Windows.
const char usage_start[] =
	"usage: dropblank < in > out\n"
	"       dropblank ";
const char usage_rest[] =
	" | --version\n"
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
		char text[sizeof usage_start + sizeof usage_rest + 128];
		snprintf(text, sizeof text, "%s%s%s%s\n", usage_start, help_options, usage_rest,
			 manual_where);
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
	char *const start = block_storage + guard_size + cut_unit_room;
	size_t past = size_t(reinterpret_cast<uintptr_t>(start) % alignment);
	return start + (past ? alignment - past : 0);
}

#ifdef DROPBLANK_SCAN_PATH_FROM_ENVIRONMENT
// A build for tests and benchmarks only: DROPBLANK_SCAN_PATH names the scan
// path to use in place of the fastest, and DROPBLANK_TEXT_MODE_PIECES the
// pieces of Windows' text mode, so that each can be measured; with a sole
// --debug it says on standard error which it took.  A name that is unknown
// or that the processor cannot run is refused.
template <class Choice>
Choice named_choice(const char *variable, const char *what, int count,
		    const char *(*name_of)(Choice), bool (*available)(Choice), Choice fastest)
{
	const char *name = getenv(variable);
	if (!name)
		return fastest;
	for (int choice = 0; choice < count; choice++) {
		if (strcmp(name, name_of(Choice(choice))) != 0)
			continue;
		if (available(Choice(choice)))
			return Choice(choice);
		fprintf(stderr, "dropblank: %s: %s: not on this processor\n", variable, name);
		exit(2);
	}
	fprintf(stderr, "dropblank: %s: %s: no such %s\n", variable, name, what);
	exit(2);
}

scan_path chosen_scan_path(int argc, char **argv)
{
	const scan_path path =
		named_choice("DROPBLANK_SCAN_PATH", "scan path", scan_path_count, scan_path_name,
			     scan_path_available, fastest_scan_path());
	const pieces_set pieces =
		named_choice("DROPBLANK_TEXT_MODE_PIECES", "text-mode pieces", pieces_set_count,
			     pieces_name, pieces_available, fastest_pieces());
	choose_byte_pieces(pieces);
	if (argc == 2 && strcmp(argv[1], "--debug") == 0)
		fprintf(stderr, "dropblank: scan path %s, text-mode pieces %s\n",
			scan_path_name(path), pieces_name(pieces));
	return path;
}
#else
scan_path chosen_scan_path(int, char **)
{
	return fastest_scan_path();
}
#endif

long read_input(void *, char *to, size_t size)
{
	return read_block(to, size);
}

// A block of text goes through the filter, and what it keeps out.
void take(text_filter *filter, char *block, size_t count)
{
	text_filter_block(filter, block, count, &sink);
	end_block_output();
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __SANITIZE_ADDRESS__
	ASAN_POISON_MEMORY_REGION(block_storage, guard_size);
#endif
	answer_options(argc, argv);
	point_to_standard_input(argc);
	// Chosen before the first read, which Windows' text mode translates.
	const scan_path path = chosen_scan_path(argc, argv);
	if (input_is_output()) {
		fputs("dropblank: input file is output file\n", stderr);
		return 1;
	}
	char *const block = aligned_block();
	const size_t read_size = std::min({start_streams(), largest_read, largest_block});
	sink.write = write_runs;

	// The bytes read until the mark was decided are the start of the text.
	const text_start start =
		read_text_start(block, read_size, input_carries_marks(), read_input, nullptr);
	const size_t text = start_text(start.mark, block, start.count);
	text_filter filter;
	text_filter_init(&filter, start.mark, path, &sink);
	take(&filter, block, text);
	// An input that has ended or failed is not read again.
	long got = start.last;
	while (got > 0 && (got = read_block(block, read_size)) > 0)
		take(&filter, block, size_t(got));
	text_filter_finish(&filter, &sink);
	finish_streams();
	if (got < 0)
		fail("read error", read_error_reason());
	return 0;
}
