// SPDX-License-Identifier: MIT
// Standard input and output on Windows, in text mode: CR LF reads as LF, a
// Ctrl-Z ends the input, and each LF is written as CR LF.  A file or a pipe
// is read and written as it is, with the translation done here over whole
// blocks (text_mode.h): the C runtime's text mode walks every byte and
// writes a little at a time, far slower than the copy.  A character device,
// such as a console, keeps the runtime's text mode for byte text
// (runtime_output.h), since the runtime reads a device in ways of its own; text in
// two-byte units is translated here on every stream, as the runtime's text
// mode works on bytes.  A console is shown text whose encoding a mark names
// as characters (console_output.h).  A block's output collects while it is
// filtered and leaves at end_block_output.
#include "console_output.h"
#include "fail.h"
#include "platform_io.h"
#include "runtime_output.h"
#include "windows_error.h"
#include "windows_text/text_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const size_t read_size = 128 * 1024;

// Reads end on a page boundary of the input where they can, as the output
// is laid where it lands in a page (text_mode.h).
unsigned long long input_at;

// A write to a pipe that holds less than it is given waits for the reader to
// empty the pipe, and under Wine that wait costs more than the write: a
// block's output to a pipe with its CRs added is kept to what a Linux pipe
// holds, by reading as much as gives that much by the last block's output.
const size_t pipe_holds = 64 * 1024;
bool output_is_pipe;
size_t block_read, block_written, pipe_read_size = read_size;

// A block's output, translated, at most doubles, and is laid from its place
// in a page on; through the runtime's stream, a block's kept runs.
char output_bytes[2 * read_size + system_page];
char runtime_buffer[read_size];
output_buffer output;

bool input_by_runtime, output_by_runtime, text_begun, input_is_device, output_to_console;
text_input input;

bool is_device(int fd)
{
	return GetFileType(HANDLE(_get_osfhandle(fd))) == FILE_TYPE_CHAR;
}

// Byte text to and from a device goes through the runtime's text mode; a
// build for tests and benchmarks takes every stream that way, so that the
// two can be compared.
bool by_runtime(int fd)
{
#ifdef DROPBLANK_RUNTIME_TEXT_MODE
	(void)fd;
	return true;
#else
	return is_device(fd);
#endif
}

// The reason for the read that failed last, kept for when the failure is
// reported: writes in between clear the system's.
struct system_error {
	int error;
	unsigned long dos_error;
	DWORD last_error;
} read_error;

long read_input(void *, char *to, size_t size)
{
	const size_t past_page = size_t((input_at + size) % system_page);
	if (size > system_page + past_page)
		size -= past_page;
	clear_system_error();
	const long got = _read(0, to, unsigned(size));
	if (got > 0) {
		input_at += size_t(got);
		block_read += size_t(got);
	}
	if (got < 0)
		read_error = {errno, _doserrno, GetLastError()};
	return got;
}

unsigned long long offset_of(int fd)
{
	LARGE_INTEGER zero = {}, offset;
	if (!SetFilePointerEx(HANDLE(_get_osfhandle(fd)), zero, &offset, FILE_CURRENT))
		return 0;
	return offset.QuadPart;
}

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

// The read after a block whose output was `written` bytes for `read` bytes
// read, sized for its output to fill the pipe.
void size_pipe_reads(size_t read, size_t written)
{
	if (read > 0 && written > 0)
		pipe_read_size = size_t(std::min<unsigned long long>(
			read_size, (unsigned long long)pipe_holds * read / written));
}

} // namespace

size_t start_streams()
{
	input_is_device = is_device(0);
	input_by_runtime = by_runtime(0);
	output_by_runtime = by_runtime(1);
	input_at = offset_of(0);
	output_is_pipe = GetFileType(HANDLE(_get_osfhandle(1))) == FILE_TYPE_PIPE;
	if (!input_by_runtime)
		_setmode(0, _O_BINARY);
	if (output_by_runtime)
		start_runtime_output(runtime_buffer, sizeof runtime_buffer);
	return read_size;
}

size_t input_alignment()
{
	return 0;
}

long read_block(char *block, size_t size)
{
	if (output_is_pipe)
		size = std::min(size, pipe_read_size);
	if (text_begun && !input_by_runtime)
		return read_text(&input, block, size, read_input, nullptr);
	return read_input(nullptr, block, size);
}

const char *read_error_reason()
{
	_doserrno = read_error.dos_error;
	SetLastError(read_error.last_error);
	return error_reason(read_error.error);
}

size_t start_text(const text_mark &mark, char *block, size_t count)
{
	if (mark.units != byte_units) {
		if (input_by_runtime)
			_setmode(0, _O_BINARY);
		input_by_runtime = output_by_runtime = false;
	}
	if (shown_as_characters(mark) && output_is_console()) {
		output_by_runtime = false;
		output_to_console = true;
		start_console_output(mark);
	} else if (!output_by_runtime) {
		start_output_buffer(&output, mark.units, output_bytes, sizeof output_bytes,
				    offset_of(1), write_file, nullptr);
	}
	start_text_input(&input, mark.units);
	text_begun = true;
	// What the runtime read is text already.
	return input_by_runtime ? count : translate_text(&input, block, count);
}

const char *error_reason(int error)
{
	static char text[256];
	DWORD code = _doserrno ? DWORD(_doserrno) : GetLastError();
	DWORD length = 0;
	if (code != 0)
		length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
					nullptr, code, 0, text, sizeof text, nullptr);
	while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
		length--;
	if (length > 0 && text[length - 1] == '.')
		length--;
	if (length == 0)
		return strerror(error);
	text[length] = '\0';
	return text;
}

void write_runs(kept_sink *runs)
{
	if (output_to_console) {
		add_console_output(runs);
		return;
	}
	if (output_by_runtime) {
		write_through_runtime(runs);
		return;
	}
	for (size_t i = 0; i < runs->count; i++)
		add_output(&output, runs->spans[i].bytes, runs->spans[i].count);
}

void end_block_output()
{
	if (output_to_console)
		write_console_output();
	else if (!output_by_runtime)
		write_output(&output);
	if (output_is_pipe)
		size_pipe_reads(block_read, block_written);
	block_read = block_written = 0;
}

void write_text(const char *text)
{
	clear_system_error();
	if (fputs(text, stdout) == EOF || fflush(stdout) != 0 || ferror(stdout))
		fail("write error", error_reason(errno));
}

bool input_carries_marks()
{
	return !input_is_device;
}

bool input_is_terminal()
{
	DWORD mode;
	return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool asks_for_help(const char *argument)
{
	return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0 ||
	       strcmp(argument, "/?") == 0;
}

const char help_options[] = "/? | --help | -h";
const char help_command[] = "dropblank /? or dropblank --help";
const char manual_where[] = "dropblank.txt, next to dropblank.exe";

void finish_streams()
{
	fclose(stdin);
	if (output_to_console) {
		finish_console_output();
	} else if (!output_by_runtime) {
		finish_output_buffer(&output);
	}
	clear_system_error();
	if (fflush(stdout) != 0 || ferror(stdout))
		fail("write error", error_reason(errno));
}
