// SPDX-License-Identifier: MIT
// Standard input and output on Windows, in text mode: CR LF reads as LF, a
// Ctrl-Z ends the input, and each LF is written as CR LF.  A file or a pipe
// is read and written as it is, with the translation done here over whole
// blocks (text_mode.h): the C runtime's text mode walks every byte and
// writes 2 KiB at a time, which took three times as long as the copy.  A
// character device, such as a console, keeps the runtime's text mode for
// byte text, since the runtime reads a device in ways of its own; text in
// two-byte units is translated here on every stream, as the runtime's text
// mode works on bytes.  A console is shown text whose encoding a mark names
// as characters (console_output.h).
#include "console_output.h"
#include "fail.h"
#include "platform_io.h"
#include "text_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const size_t read_size = 128 * 1024;

// The C runtime's own stream buffer collects the runs for a device and
// translates line feeds as it writes; it is flushed for each block, so that
// what was read is out before the next read waits, as on a console.
char runtime_buffer[128 * 1024];

// The system copies between its cache and a buffer several times slower
// when the buffer's place within a page is a little ahead of the file's (by
// four under Wine on an AMD processor): reads end on a page boundary of the
// input where they can, and the output is laid in its buffer at the place
// within a page where it lands in the file.
const size_t page = 4096;
unsigned long long input_at, output_at;

// The translated output of a block collects here, from output_start on, and
// leaves in one write before the next read, or sooner when the buffer is
// full.
char output_buffer[256 * 1024 + page];
size_t output_start, output_count;

bool input_by_runtime, output_by_runtime, text_begun, input_is_device, output_to_console;
text_input input;
text_output output;

bool is_device(int fd)
{
	return GetFileType(HANDLE(_get_osfhandle(fd))) == FILE_TYPE_CHAR;
}

#ifdef DROPBLANK_RUNTIME_TEXT_MODE
// A build for tests and benchmarks: byte text goes through the C runtime's
// text mode on every stream, as on a device, so that the two can be compared.
bool by_runtime(int)
{
	return true;
}
#else
bool by_runtime(int fd)
{
	return is_device(fd);
}
#endif

// The C runtime's errno loses the system's reason (a reader gone, a full disk
// and a closed input all read as EINVAL): the system's own error keeps it.
void clear_system_error()
{
	_doserrno = 0;
	SetLastError(0);
}

// The reason for a failed read, kept for when the failure is reported after
// the bytes the text mode held back: writes in between clear the system's.
struct system_error {
	int error;
	unsigned long dos_error;
	DWORD last_error;
} read_error;

long read_input(void *, char *to, size_t size)
{
	const size_t past_page = size_t((input_at + size) % page);
	if (size > page + past_page)
		size -= past_page;
	clear_system_error();
	const long got = _read(0, to, unsigned(size));
	if (got > 0)
		input_at += size_t(got);
	if (got < 0)
		read_error = {errno, _doserrno, GetLastError()};
	return got;
}

long read_text_input(char *block, size_t size)
{
	const long got = read_text(&input, block, size, read_input, nullptr);
	if (got < 0) {
		errno = read_error.error;
		_doserrno = read_error.dos_error;
		SetLastError(read_error.last_error);
	}
	return got;
}

unsigned long long offset_of(int fd)
{
	LARGE_INTEGER zero = {}, offset;
	if (!SetFilePointerEx(HANDLE(_get_osfhandle(fd)), zero, &offset, FILE_CURRENT))
		return 0;
	return offset.QuadPart;
}

// A write that fills the disk can come back short with no reason given (so
// it does under Wine); the system names it when asked once more to write what
// is left: the runs from first on, less the skip bytes of the first, which
// went out already.  The output has failed either way.
[[noreturn]] void fail_write(const kept_sink *runs, size_t first, size_t skip)
{
	int error = errno;
	if (_doserrno == 0 && GetLastError() == 0 && runs != nullptr) {
		clearerr(stdout);
		for (size_t i = first; i < runs->count && !ferror(stdout); i++, skip = 0)
			fwrite(runs->spans[i].bytes + skip, 1, runs->spans[i].count - skip, stdout);
		fflush(stdout);
	}
	fail("write error", error_reason(error));
}

// The runtime's buffer is empty on the way in: when the flush fails, any of
// the block's runs may be what did not go out.
void write_through_runtime(kept_sink *runs)
{
	clear_system_error();
	for (size_t i = 0; i < runs->count; i++) {
		size_t written = fwrite(runs->spans[i].bytes, 1, runs->spans[i].count, stdout);
		if (written != runs->spans[i].count)
			fail_write(runs, i, written);
	}
	if (fflush(stdout) != 0)
		fail_write(runs, 0, 0);
}

// A write may take less than the buffer, as one that fills the disk does
// under Wine with no reason given: the rest is written again, and that write
// fails with the system's reason.
void write_output()
{
	const HANDLE handle = HANDLE(_get_osfhandle(1));
	const char *from = output_buffer + output_start;
	while (output_count > 0) {
		clear_system_error();
		DWORD written = 0;
		if (!WriteFile(handle, from, DWORD(output_count), &written, nullptr) ||
		    written == 0)
			fail("write error", error_reason(EIO));
		from += written;
		output_count -= written;
		output_at += written;
	}
	output_start = size_t(output_at % page);
}

void add_output(const char *from, size_t count)
{
	while (count > 0) {
		char *const to = output_buffer + output_start + output_count;
		const size_t room = size_t(output_buffer + sizeof output_buffer - to);
		if (room < expansion_room(1)) {
			write_output();
			continue;
		}
		const size_t take = std::min(count, (room - expansion_room(0)) / 2);
		output_count += expand_line_feeds(&output, from, take, to);
		from += take;
		count -= take;
	}
}

} // namespace

size_t start_streams()
{
	input_is_device = is_device(0);
	input_by_runtime = by_runtime(0);
	output_by_runtime = by_runtime(1);
	input_at = offset_of(0);
	output_at = offset_of(1);
	output_start = size_t(output_at % page);
	if (!input_by_runtime)
		_setmode(0, _O_BINARY);
	if (output_by_runtime)
		setvbuf(stdout, runtime_buffer, _IOFBF, sizeof runtime_buffer);
	return read_size;
}

size_t input_alignment()
{
	return 0;
}

long read_block(char *block, size_t size)
{
	if (output_to_console)
		write_console_output();
	write_output();
	if (text_begun && !input_by_runtime)
		return read_text_input(block, size);
	// The bytes read before the text began come as they are.
	if (input.pending) {
		const size_t got = input.pending;
		input.pending = 0;
		return long(got);
	}
	return read_input(nullptr, block, size);
}

void start_text(const text_mark &mark, size_t pending)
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
	}
	start_text_input(&input, mark.units, pending);
	start_text_output(&output, mark.units);
	text_begun = true;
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
		add_output(runs->spans[i].bytes, runs->spans[i].count);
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

const char help_command[] = "dropblank /? or dropblank --help";
const char manual_where[] = "dropblank.txt, next to dropblank.exe";

void finish_streams()
{
	fclose(stdin);
	if (output_to_console) {
		finish_console_output();
	} else if (!output_by_runtime) {
		output_count += finish_output(&output, output_buffer + output_start + output_count);
		write_output();
	}
	clear_system_error();
	if (fflush(stdout) != 0 || ferror(stdout))
		fail_write(nullptr, 0, 0);
}
