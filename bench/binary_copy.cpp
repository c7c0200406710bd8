// SPDX-License-Identifier: MIT
// The floor for a filter on Windows: standard input copied to standard
// output in binary mode, with no translation, up to 128 KiB a read and a
// write.  Its buffer is placed as dropblank places its own
// (src/platform/io_windows.cpp), since the system copies between its cache and a
// buffer several times slower when the buffer's place within a page is a
// little ahead of the file's: the buffer starts a page, reads end on a page
// boundary of the input where they can, and each read is laid in the buffer
// at the place within a page where it lands in the output.
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

const size_t page = 4096;
const size_t read_size = 128 * 1024;
alignas(page) static char buffer[read_size + page];

// Where a file's next read or write falls; a pipe's is taken as 0.
static unsigned long long offset_of(int fd)
{
	LARGE_INTEGER zero = {}, offset;
	if (!SetFilePointerEx(HANDLE(_get_osfhandle(fd)), zero, &offset, FILE_CURRENT))
		return 0;
	return offset.QuadPart;
}

int main()
{
	if (reinterpret_cast<uintptr_t>(buffer) % page != 0) {
		fputs("binary-copy: the buffer does not start a page\n", stderr);
		return 2;
	}
	_setmode(0, _O_BINARY);
	_setmode(1, _O_BINARY);
	unsigned long long input_at = offset_of(0), output_at = offset_of(1);
	for (;;) {
		char *const to = buffer + output_at % page;
		size_t size = read_size;
		const size_t past_page = size_t((input_at + size) % page);
		if (size > page + past_page)
			size -= past_page;
		const int got = _read(0, to, unsigned(size));
		if (got <= 0)
			return got < 0;
		input_at += unsigned(got);
		for (int done = 0; done < got;) {
			const int written = _write(1, to + done, unsigned(got - done));
			if (written <= 0)
				return 1;
			done += written;
			output_at += unsigned(written);
		}
	}
}
