// SPDX-License-Identifier: MIT
// Standard input and output on Windows, through the C runtime's streams in
// their default text mode: it turns CR LF into LF on the way in and LF into
// CR LF on the way out, and ends the input at a Ctrl-Z.
#include "fail.h"
#include "platform_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <io.h>
#include <windows.h>

namespace {

const size_t read_size = 128 * 1024;

// The C runtime's own stream buffer collects the runs and translates line
// feeds as it writes; it is flushed for each block, so that what was read is
// out before the next read waits, as on a console.
char output_buffer[128 * 1024];

// The C runtime's errno loses the system's reason (a reader gone, a full disk
// and a closed input all read as EINVAL): the system's own error keeps it.
void clear_system_error()
{
	_doserrno = 0;
	SetLastError(0);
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

// Bytes of the input read before the text began, still to be taken.
size_t pending_bytes;

} // namespace

size_t start_streams()
{
	setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
	return read_size;
}

size_t input_alignment()
{
	return 0;
}

long read_block(char *block, size_t size)
{
	if (pending_bytes) {
		const size_t got = pending_bytes;
		pending_bytes = 0;
		return long(got);
	}
	clear_system_error();
	return _read(0, block, unsigned(size));
}

// The C runtime's text mode works on bytes, whatever the text's units.
void start_text(text_units, size_t pending)
{
	pending_bytes = pending;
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

// The runtime's buffer is empty on the way in: when the flush fails, any of
// the block's runs may be what did not go out.
void write_runs(kept_sink *runs)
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
	return strcmp(argument, "--help") == 0 || strcmp(argument, "/?") == 0;
}

const char manual_where[] = "dropblank.txt, next to dropblank.exe";

void finish_streams()
{
	fclose(stdin);
	clear_system_error();
	if (fflush(stdout) != 0 || ferror(stdout))
		fail_write(nullptr, 0, 0);
}
