// SPDX-License-Identifier: MIT
// dropblank: copy standard input to standard output without its blank lines.
//
// This file is the I/O: standard input is read in large blocks, each block
// goes through the line filter, and the kept runs it yields are written out
// before the block buffer is used again.  Both streams keep the platform's
// default mode, so on Windows the C runtime turns CRLF into LF on the way in
// and back on the way out.
#include "gather_write.h"
#include "line_filter.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace {

// From a file, blocks of 128 KiB read fastest.  A pipe is read up to its
// whole buffer at once, which is made 1 MiB where the system allows, so
// that the producer, dropblank and the consumer switch less often.
const size_t block_size = 128 * 1024;
const size_t pipe_size = 1024 * 1024;
char block[pipe_size];
size_t read_size = block_size;

[[noreturn]] void fail(const char *what, int error)
{
	fprintf(stderr, "dropblank: %s: %s\n", what, strerror(error));
	exit(1);
}

kept_sink sink;

#ifdef _WIN32
// The C runtime's own stream buffer collects the runs and translates line
// feeds as it writes; it is flushed for each block, so that what was read is
// out before the next read waits, as on a console.
char output_buffer[block_size];

void write_runs(kept_sink *runs)
{
	for (size_t i = 0; i < runs->count; i++)
		if (fwrite(runs->spans[i].bytes, 1, runs->spans[i].count, stdout) != runs->spans[i].count)
			fail("write error", errno);
	if (fflush(stdout) != 0)
		fail("write error", errno);
	runs->count = 0;
}

void start_streams()
{
	setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
}

void finish_output()
{
	if (fflush(stdout) != 0 || ferror(stdout))
		fail("write error", errno);
}

long read_block()
{
	return _read(0, block, block_size);
}

void close_input()
{
	fclose(stdin);
}
#else
// One system call writes all the runs of a block, straight from the spans,
// which are laid out as the system's own gather list.
static_assert(sizeof(kept_span) == sizeof(iovec) &&
		      offsetof(kept_span, bytes) == offsetof(iovec, iov_base) &&
		      offsetof(kept_span, count) == offsetof(iovec, iov_len),
	      "a span is laid out as an iovec");

long write_to_output(void *, const kept_span *spans, int count)
{
	return long(writev(STDOUT_FILENO, reinterpret_cast<const iovec *>(spans), count));
}

void write_runs(kept_sink *runs)
{
	if (int error = write_gathered(runs->spans, runs->count, write_to_output, nullptr))
		fail("write error", error);
	runs->count = 0;
}

bool is_pipe(int fd)
{
	struct stat st;
	return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A larger pipe buffer only saves time: where the system refuses it, the
// default does.  One already larger is left as it is.
void widen_pipe(int fd)
{
#ifdef F_SETPIPE_SZ
	if (fcntl(fd, F_GETPIPE_SZ) < int(pipe_size))
		(void)fcntl(fd, F_SETPIPE_SZ, int(pipe_size));
#else
	(void)fd;
#endif
}

void start_streams()
{
	if (is_pipe(STDIN_FILENO)) {
		widen_pipe(STDIN_FILENO);
		read_size = pipe_size;
	}
	if (is_pipe(STDOUT_FILENO))
		widen_pipe(STDOUT_FILENO);
}

void finish_output()
{
	// Some file systems report a failed write only when the file is closed.
	// A standard output that was never open is no error if nothing went to it.
	if (close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR)
		fail("write error", errno);
}

long read_block()
{
	ssize_t got;
	do
		got = read(STDIN_FILENO, block, read_size);
	while (got < 0 && errno == EINTR);
	return long(got);
}

void close_input()
{
	close(STDIN_FILENO);
}
#endif

} // namespace

int main()
{
	start_streams();
	sink.flush = write_runs;
	line_filter filter;
	filter_init(&filter, fastest_scan_path());

	int read_failure = 0;
	for (;;) {
		long got = read_block();
		if (got <= 0) {
			if (got < 0)
				read_failure = errno;
			break;
		}
		filter_block(&filter, block, size_t(got), &sink);
	}
	filter_finish(&filter, &sink);
	close_input();
	finish_output();
	if (read_failure)
		fail("read error", read_failure);
	return 0;
}
