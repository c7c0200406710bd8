// dropblank: copy standard input to standard output without its blank lines.
//
// This file is the I/O: standard input is read in large blocks, each block
// goes through the line filter, and the kept runs it yields are written out
// before the block buffer is used again.  Both streams keep the platform's
// default mode, so on Windows the C runtime turns CRLF into LF on the way in
// and back on the way out.
#include "line_filter.h"

#include <cerrno>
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

#ifdef _WIN32
// The C runtime's own stream buffer collects the runs and translates line
// feeds as it writes.
char output_buffer[block_size];

void write_run(void *, const char *bytes, size_t count)
{
	if (fwrite(bytes, 1, count, stdout) != count)
		fail("write error", errno);
}

void flush_runs()
{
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

void start_output()
{
	setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
}
#else
// The runs point into the block; they are gathered and written with one
// system call per block.
const int max_runs = 1024;
iovec runs[max_runs];
int run_count;

void flush_runs()
{
	iovec *next = runs;
	int left = run_count;
	while (left > 0) {
		ssize_t written = writev(STDOUT_FILENO, next, left);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			fail("write error", errno);
		}
		size_t done = size_t(written);
		while (left > 0 && done >= next->iov_len) {
			done -= next->iov_len;
			next++;
			left--;
		}
		if (left > 0) {
			next->iov_base = static_cast<char *>(next->iov_base) + done;
			next->iov_len -= done;
		}
	}
	run_count = 0;
}

void write_run(void *, const char *bytes, size_t count)
{
	if (run_count == max_runs)
		flush_runs();
	runs[run_count].iov_base = const_cast<char *>(bytes);
	runs[run_count].iov_len = count;
	run_count++;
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

void start_output()
{
}
#endif

} // namespace

int main()
{
	start_output();
	const kept_sink sink = {write_run, nullptr};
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
		flush_runs();
	}
	filter_finish(&filter, &sink);
	flush_runs();
	close_input();
	finish_output();
	if (read_failure)
		fail("read error", read_failure);
	return 0;
}
