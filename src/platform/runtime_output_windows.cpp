// SPDX-License-Identifier: MIT
// Standard output through the C runtime's stream, which translates line
// feeds as it writes: byte text to a character device, which the runtime
// treats apart from files and pipes.
#include "fail.h"
#include "platform_io.h"
#include "windows_error.h"
#include "windows_streams.h"

#include <cerrno>
#include <cstdio>

namespace {

// A block's kept runs, collected by the stream.
char runtime_buffer[read_size];

// A write that fills the disk can come back short with no reason given (so
// it does under Wine); the system names it when asked once more to write what
// is left: the runs from first on, less the skip bytes of the first, which
// went out already.  The output has failed either way.
[[noreturn]] void fail_write(const kept_sink *runs, size_t first, size_t skip)
{
	int error = errno;
	if (_doserrno == 0 && GetLastError() == 0) {
		clearerr(stdout);
		for (size_t i = first; i < runs->count && !ferror(stdout); i++, skip = 0)
			fwrite(runs->spans[i].bytes + skip, 1, runs->spans[i].count - skip, stdout);
		fflush(stdout);
	}
	fail("write error", error_reason(error));
}

void start_runtime_output(const text_mark &)
{
	setvbuf(stdout, runtime_buffer, _IOFBF, sizeof runtime_buffer);
}

// The runs are flushed as they are written, so that what was read is out
// before the next read waits, as on a console.  The runtime's buffer is empty
// on the way in: when the flush fails, any of the runs may be what did not go
// out.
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

void nothing_held() {}

} // namespace

const output_stream runtime_output = {start_runtime_output, write_through_runtime, nothing_held,
				      nothing_held};
