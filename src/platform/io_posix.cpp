// SPDX-License-Identifier: MIT
// Standard input and output on POSIX systems, which have no text mode: the
// bytes pass as they are.  Reads are read(2) of a block; the kept runs of a
// block leave in one writev(2), straight from where they lie.
#include "fail.h"
#include "platform_io.h"
#include "sink/gather_write.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// From a file, blocks of 128 KiB read fastest.  A pipe is read up to its
// whole buffer at once, which is made 1 MiB where the system allows, so
// that the producer, dropblank and the consumer switch less often.
const size_t file_read_size = 128 * 1024;
const size_t pipe_size = 1024 * 1024;

// The spans are laid out as the system's own gather list, and a sink's
// worth of them is one list.
static_assert(sizeof(kept_span) == sizeof(iovec) &&
		      offsetof(kept_span, bytes) == offsetof(iovec, iov_base) &&
		      offsetof(kept_span, count) == offsetof(iovec, iov_len),
	      "a span is laid out as an iovec");
static_assert(kept_span_capacity <= IOV_MAX, "a sink's spans fit in one gather list");

long write_to_output(void *, const kept_span *spans, int count)
{
	return long(writev(STDOUT_FILENO, reinterpret_cast<const iovec *>(spans), count));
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

// The reason for the read that failed last.
int read_error;

// A descriptor opened for direct I/O reads only at offsets that are a
// multiple of the file system's block: where a read is refused for that,
// the input is read the ordinary way from then on.
bool stopped_direct_input()
{
#ifdef O_DIRECT
	const int flags = fcntl(STDIN_FILENO, F_GETFL);
	return flags >= 0 && (flags & O_DIRECT) &&
	       fcntl(STDIN_FILENO, F_SETFL, flags & ~O_DIRECT) == 0;
#else
	return false;
#endif
}

} // namespace

size_t start_streams()
{
	if (is_pipe(STDOUT_FILENO))
		widen_pipe(STDOUT_FILENO);
	if (!is_pipe(STDIN_FILENO))
		return file_read_size;
	widen_pipe(STDIN_FILENO);
	return pipe_size;
}

// The memory alignment that direct I/O on standard input asks for, where the
// system reports one.
size_t input_alignment()
{
#ifdef STATX_DIOALIGN
	struct statx about;
	if (statx(STDIN_FILENO, "", AT_EMPTY_PATH, STATX_DIOALIGN, &about) == 0 &&
	    (about.stx_mask & STATX_DIOALIGN))
		return about.stx_dio_mem_align;
#endif
	return 0;
}

long read_block(char *block, size_t size)
{
	ssize_t got;
	do
		got = read(STDIN_FILENO, block, size);
	while (got < 0 && (errno == EINTR || (errno == EINVAL && stopped_direct_input())));
	if (got < 0)
		read_error = errno;
	return long(got);
}

const char *read_error_reason()
{
	return error_reason(read_error);
}

// Text of any units is bytes here: no text mode changes them.
size_t start_text(const text_mark &, char *, size_t count)
{
	return count;
}

// errno is the system's own reason here.
const char *error_reason(int error)
{
	return strerror(error);
}

void write_runs(kept_sink *runs)
{
	if (int error = write_gathered(runs->spans, runs->count, write_to_output, nullptr))
		fail("write error", error_reason(error));
}

// Each block's runs went out in write_runs.
void end_block_output() {}

void write_text(const char *text)
{
	kept_span span = {text, strlen(text)};
	if (int error = write_gathered(&span, 1, write_to_output, nullptr))
		fail("write error", error_reason(error));
}

bool input_carries_marks()
{
	return true;
}

bool input_is_terminal()
{
	return isatty(STDIN_FILENO);
}

bool asks_for_help(const char *argument)
{
	return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

const char help_options[] = "--help | -h";
const char help_command[] = "dropblank --help";
const char manual_where[] = "man dropblank";

void finish_streams()
{
	close(STDIN_FILENO);
	// Some file systems report a failed write only when the file is closed.
	// A standard output that was never open is no error if nothing went to it.
	if (close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR)
		fail("write error", error_reason(errno));
}
