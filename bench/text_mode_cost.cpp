// SPDX-License-Identifier: MIT
// The Windows program's text-mode translation alone, built for Linux so that
// callgrind can count it: standard input is read as src/platform/io_windows.cpp reads
// a file (128 KiB, reads ending on a page boundary of the input), CR LF made
// LF in place, and every byte then written with a CR before each LF through
// a 256 KiB buffer, as if every line were kept.  The scan is left out.
//
// usage: text_mode_cost < in > out
#include "windows_text/text_mode.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const size_t page = 4096;
const size_t read_size = 128 * 1024;

alignas(page) char block[read_size];
alignas(page) char output_bytes[256 * 1024];
size_t output_count;
unsigned long long input_at;

long read_input(void *, char *to, size_t size)
{
	const size_t past_page = size_t((input_at + size) % page);
	if (size > page + past_page)
		size -= past_page;
	const long got = long(read(STDIN_FILENO, to, size));
	if (got > 0)
		input_at += size_t(got);
	return got;
}

void write_output()
{
	for (size_t done = 0; done < output_count;) {
		const ssize_t written =
			write(STDOUT_FILENO, output_bytes + done, output_count - done);
		if (written <= 0) {
			perror("text_mode_cost: write");
			_exit(1);
		}
		done += size_t(written);
	}
	output_count = 0;
}

void add_output(text_output *out, const char *from, size_t count)
{
	while (count > 0) {
		const size_t room = sizeof output_bytes - output_count;
		if (room < expansion_room(1)) {
			write_output();
			continue;
		}
		const size_t take = std::min(count, (room - expansion_room(0)) / 2);
		output_count += expand_line_feeds(out, from, take, output_bytes + output_count);
		from += take;
		count -= take;
	}
}

} // namespace

int main()
{
	text_input in;
	text_output out;
	start_text_input(&in, byte_units);
	start_text_output(&out, byte_units);
	for (;;) {
		const long got = read_text(&in, block, sizeof block, read_input, nullptr);
		if (got < 0) {
			perror("text_mode_cost: read");
			return 1;
		}
		if (got == 0)
			break;
		add_output(&out, block, size_t(got));
		write_output();
	}
	output_count += finish_output(&out, output_bytes + output_count);
	write_output();
	return 0;
}
