// SPDX-License-Identifier: MIT
// Standard input and output on Windows, in text mode: CR LF reads as LF, a
// Ctrl-Z ends the input, and each LF is written as CR LF.  Until the text
// begins, a file or a pipe is read as it is and a device through the C
// runtime's text mode.  When it begins, its units and the streams choose one
// input and one output (windows_streams.h): byte text from or to a device
// through the runtime, which reads a device in ways of its own; text a mark
// names to a console as characters; the rest in the program's own text mode,
// which works on UTF-16's units too, as the runtime's does not.
#include "fail.h"
#include "platform_io.h"
#include "windows_error.h"
#include "windows_streams.h"
#include "windows_text/text_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Reads end on a page boundary of the input where they can, as the output
// is laid where it lands in a page (text_mode.h).
unsigned long long input_at;

// A write to a pipe that holds less than it is given waits for the reader to
// empty the pipe, and under Wine that wait costs more than the write: a
// block's output to a pipe with its CRs added is kept to what a Linux pipe
// holds, by reading as much as gave that much in the last block.
const size_t pipe_holds = 64 * 1024;
size_t read_limit = read_size;
unsigned long long block_read_from;

// The reason for the read that failed last, kept for when the failure is
// reported: writes in between clear the system's.
struct system_error {
	int error;
	unsigned long dos_error;
	DWORD last_error;
} read_error;

bool input_is_device;

bool is_device(int fd)
{
	return GetFileType(HANDLE(_get_osfhandle(fd))) == FILE_TYPE_CHAR;
}

bool is_pipe(int fd)
{
	return GetFileType(HANDLE(_get_osfhandle(fd))) == FILE_TYPE_PIPE;
}

#ifdef DROPBLANK_RUNTIME_TEXT_MODE
// A build for tests and benchmarks takes byte text on every stream through
// the runtime's text mode, so that the two can be compared.  It reads through
// the runtime from the first byte, a byte a read until the text begins, so
// that nothing after a mark that names units goes through the runtime.
bool by_runtime(int)
{
	return true;
}

long read_before_text(void *, char *to, size_t)
{
	return read_bytes(nullptr, to, 1);
}
#else
bool by_runtime(int fd)
{
	return is_device(fd);
}

constexpr read_fn read_before_text = read_bytes;
#endif

read_fn read_next = read_before_text;

// What the runtime read is text already.
size_t start_runtime_input(text_units, char *, size_t count)
{
	return count;
}

const output_stream *output;

} // namespace

const input_stream runtime_input = {start_runtime_input, read_bytes};

long read_bytes(void *, char *to, size_t size)
{
	const size_t past_page = size_t((input_at + size) % system_page);
	if (size > system_page + past_page)
		size -= past_page;
	clear_system_error();
	const long got = _read(0, to, unsigned(size));
	if (got > 0)
		input_at += size_t(got);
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

void fit_reads_to_pipe(size_t written)
{
	const unsigned long long read = input_at - block_read_from;
	block_read_from = input_at;
	if (read > 0 && written > 0)
		read_limit = size_t(
			std::min<unsigned long long>(read_size, pipe_holds * read / written));
}

size_t start_streams()
{
	input_is_device = is_device(0);
	input_at = block_read_from = offset_of(0);
	if (!by_runtime(0))
		_setmode(0, _O_BINARY);
	return read_size;
}

size_t input_alignment()
{
	return 0;
}

bool input_carries_marks()
{
	return !input_is_device;
}

long read_block(char *block, size_t size)
{
	return read_next(nullptr, block, std::min(size, read_limit));
}

const char *read_error_reason()
{
	_doserrno = read_error.dos_error;
	SetLastError(read_error.last_error);
	return error_reason(read_error.error);
}

size_t start_text(const text_mark &mark, char *block, size_t count)
{
	const bool bytes = mark.units == byte_units;
	const input_stream &input = bytes && by_runtime(0) ? runtime_input : own_text_input;
	if (shown_as_characters(mark) && output_is_console())
		output = &console_output;
	else if (bytes && by_runtime(1))
		output = &runtime_output;
	else
		output = is_pipe(1) ? &own_text_pipe_output : &own_text_file_output;
	output->start(mark);
	read_next = input.read;
	return input.start(mark.units, block, count);
}

void write_runs(kept_sink *runs)
{
	output->write(runs);
}

void end_block_output()
{
	output->end_block();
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

void write_text(const char *text)
{
	clear_system_error();
	if (fputs(text, stdout) == EOF || fflush(stdout) != 0 || ferror(stdout))
		fail("write error", error_reason(errno));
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
	output->finish();
	clear_system_error();
	if (fflush(stdout) != 0 || ferror(stdout))
		fail("write error", error_reason(errno));
}
