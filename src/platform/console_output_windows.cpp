// SPDX-License-Identifier: MIT
// A console shows bytes in its code page, so text in UTF-16, or in UTF-8
// after its mark, is made into characters (console_text.h) and handed over
// with WriteConsoleW.
#include "platform_io.h"
#include "windows_error.h"
#include "windows_streams.h"
#include "windows_text/console_text.h"

#include <io.h>
#include <windows.h>

namespace {

char16_t units[64 * 1024];
console_text console;

HANDLE output_handle()
{
	return HANDLE(_get_osfhandle(1));
}

void write_units(void *, const char16_t *from, size_t count)
{
	const HANDLE handle = output_handle();
	write_all(from, count, [handle](const char16_t *from, DWORD count, DWORD *written) {
		return WriteConsoleW(handle, from, count, written, nullptr);
	});
}

void start_console(const text_mark &mark)
{
	start_console_text(&console, mark.units, mark.length, units, sizeof units / sizeof *units,
			   write_units, nullptr);
}

void add_console_runs(kept_sink *runs)
{
	for (size_t i = 0; i < runs->count; i++)
		add_console_text(&console, runs->spans[i].bytes, runs->spans[i].count);
}

void end_console_block()
{
	write_console_text(&console);
}

void finish_console()
{
	finish_console_text(&console);
}

} // namespace

const output_stream console_output = {start_console, add_console_runs, end_console_block,
				      finish_console};

bool output_is_console()
{
	DWORD mode;
	return GetConsoleMode(output_handle(), &mode) != 0;
}

bool shown_as_characters(const text_mark &mark)
{
	return mark.length > 0;
}
