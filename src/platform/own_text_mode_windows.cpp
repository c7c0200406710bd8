// SPDX-License-Identifier: MIT
// Text mode done by the program (windows_text/text_mode.h) on streams read
// and written as they are: the C runtime's text mode walks every byte and
// writes a little at a time, far slower than the copy, and works on bytes
// alone, where this takes UTF-16's units too.
#include "windows_error.h"
#include "windows_streams.h"
#include "windows_text/text_mode.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

text_input input;

size_t start_own_input(text_units units, char *block, size_t count)
{
	// From here the input is read as it is.  A file or a pipe was read so
	// from its first byte, but in the build that reads every stream
	// through the runtime, which read no more than the mark that way.
	_setmode(0, _O_BINARY);
	start_text_input(&input, units);
	return translate_text(&input, block, count);
}

long read_own_text(void *, char *block, size_t size)
{
	return read_text(&input, block, size, read_bytes, nullptr);
}

// A block's output, translated, at most doubles, and is laid from its place
// in a page on (text_mode.h): from the buffer's start, the file's place.
alignas(system_page) char output_bytes[2 * read_size + system_page];
output_buffer output;
size_t block_written;

// A write may take less than it is given, as one that fills the disk does
// under Wine with no reason given: the rest is written again, and that write
// fails with the system's reason.
void write_file(void *, const char *from, size_t count)
{
	const HANDLE handle = HANDLE(_get_osfhandle(1));
	write_all(from, count, [handle](const char *from, DWORD count, DWORD *written) {
		return WriteFile(handle, from, count, written, nullptr);
	});
	block_written += count;
}

void start_own_output(const text_mark &mark)
{
	start_output_buffer(&output, mark.units, output_bytes, sizeof output_bytes, offset_of(1),
			    write_file, nullptr);
}

void add_own_output(kept_sink *runs)
{
	for (size_t i = 0; i < runs->count; i++)
		add_output(&output, runs->spans[i].bytes, runs->spans[i].count);
}

void end_file_block()
{
	write_output(&output);
}

void end_pipe_block()
{
	write_output(&output);
	fit_reads_to_pipe(block_written);
	block_written = 0;
}

void finish_own_output()
{
	finish_output_buffer(&output);
}

} // namespace

const input_stream own_text_input = {start_own_input, read_own_text};
const output_stream own_text_file_output = {start_own_output, add_own_output, end_file_block,
					    finish_own_output};
const output_stream own_text_pipe_output = {start_own_output, add_own_output, end_pipe_block,
					    finish_own_output};
