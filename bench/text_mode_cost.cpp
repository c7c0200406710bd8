// SPDX-License-Identifier: MIT
// The Windows program's text-mode translation alone, built for Linux so that
// callgrind can count it: standard input is read as
// src/platform/io_windows.cpp reads a file (128 KiB, reads ending on a page
// boundary of the input), CR LF made LF in place, and every byte then written
// with a CR before each LF through the program's output buffer (256 KiB and
// a page), as if every line were kept.  The scan is left out.
//
// usage: text_mode_cost < in > out
#include "windows_text/text_mode.h"

#include <cstdio>
#include <unistd.h>

namespace {

const size_t page = 4096;
const size_t read_size = 128 * 1024;

alignas(page) char block[read_size];
char output_bytes[2 * read_size + system_page];
unsigned long long input_at;

long read_bytes(void *, char *to, size_t size)
{
	const size_t past_page = size_t((input_at + size) % page);
	if (size > page + past_page)
		size -= past_page;
	const long got = long(read(STDIN_FILENO, to, size));
	if (got > 0)
		input_at += size_t(got);
	return got;
}

void write_all(void *, const char *from, size_t count)
{
	while (count > 0) {
		const ssize_t written = write(STDOUT_FILENO, from, count);
		if (written <= 0) {
			perror("text_mode_cost: write");
			_exit(1);
		}
		from += written;
		count -= size_t(written);
	}
}

} // namespace

int main()
{
	text_input in;
	output_buffer out;
	start_text_input(&in, byte_units);
	start_output_buffer(&out, byte_units, output_bytes, sizeof output_bytes, 0, write_all,
			    nullptr);
	for (;;) {
		const long got = read_text(&in, block, sizeof block, read_bytes, nullptr);
		if (got < 0) {
			perror("text_mode_cost: read");
			return 1;
		}
		if (got == 0)
			break;
		add_output(&out, block, size_t(got));
		write_output(&out);
	}
	finish_output_buffer(&out);
	return 0;
}
