// SPDX-License-Identifier: MIT
// dropblank: copy standard input to standard output without its blank lines.
//
// This file is the I/O: standard input is read in large blocks, each block
// goes through the line filter, and the kept runs it yields are written out
// before the block buffer is used again.  Both streams keep the platform's
// default mode, so on Windows the C runtime turns CRLF into LF on the way in
// and back on the way out.
#include "line_filter.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace {

const size_t block_size = 128 * 1024;
char block[block_size];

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

void start_output()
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
// The runs point into the block: one system call writes them all, straight
// from the spans, which are laid out as the system's own gather list.
static_assert(sizeof(kept_span) == sizeof(iovec) &&
		      offsetof(kept_span, bytes) == offsetof(iovec, iov_base) &&
		      offsetof(kept_span, count) == offsetof(iovec, iov_len),
	      "a span is laid out as an iovec");
iovec rest[kept_span_capacity];

void write_runs(kept_sink *runs)
{
	const iovec *next = reinterpret_cast<const iovec *>(runs->spans);
	int left = int(runs->count);
	size_t unwritten = 0;
	for (size_t i = 0; i < runs->count; i++)
		unwritten += runs->spans[i].count;
	while (unwritten > 0) {
		ssize_t written = writev(STDOUT_FILENO, next, left);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			fail("write error", errno);
		}
		unwritten -= size_t(written);
		if (unwritten == 0)
			break;
		// Short writes are rare: go on from a copy of what is left.
		size_t done = size_t(written);
		while (left > 0 && done >= next->iov_len) {
			done -= next->iov_len;
			next++;
			left--;
		}
		memmove(rest, next, size_t(left) * sizeof *rest);
		rest[0].iov_base = static_cast<char *>(rest[0].iov_base) + done;
		rest[0].iov_len -= done;
		next = rest;
	}
	runs->count = 0;
}

void start_output()
{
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
		got = read(STDIN_FILENO, block, block_size);
	while (got < 0 && errno == EINTR);
	return long(got);
}

void close_input()
{
	close(STDIN_FILENO);
}
#endif

#ifdef DROPBLANK_SCAN_PATH_FROM_ENVIRONMENT
// A build for tests and benchmarks only: DROPBLANK_SCAN_PATH names the scan
// path to use in place of the fastest, so that each can be measured.
scan_path chosen_scan_path()
{
	const char *name = getenv("DROPBLANK_SCAN_PATH");
	if (!name)
		return fastest_scan_path();
	for (int path = 0; path < scan_path_count; path++) {
		if (strcmp(name, scan_path_name(scan_path(path))) != 0)
			continue;
		if (scan_path_available(scan_path(path)))
			return scan_path(path);
		fprintf(stderr, "dropblank: DROPBLANK_SCAN_PATH: %s: not on this processor\n", name);
		exit(2);
	}
	fprintf(stderr, "dropblank: DROPBLANK_SCAN_PATH: %s: no such scan path\n", name);
	exit(2);
}
#else
scan_path chosen_scan_path()
{
	return fastest_scan_path();
}
#endif

} // namespace

int main()
{
	start_output();
	sink.flush = write_runs;
	line_filter filter;
	filter_init(&filter, chosen_scan_path());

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
