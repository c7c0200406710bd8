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
#include "same_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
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
size_t read_size = block_size;

// Direct I/O reads want the buffer aligned to the page, or to more where the
// file system says so; the storage has room to align it that far.
const size_t page_size = 4096;
const size_t most_alignment = 64 * 1024;
alignas(page_size) char block_storage[pipe_size + most_alignment - page_size];
char *block;

[[noreturn]] void fail(const char *what, const char *reason)
{
	fprintf(stderr, "dropblank: %s: %s\n", what, reason);
	exit(1);
}

kept_sink sink;

#ifdef _WIN32
// The C runtime's own stream buffer collects the runs and translates line
// feeds as it writes; it is flushed for each block, so that what was read is
// out before the next read waits, as on a console.
char output_buffer[block_size];

// The C runtime's errno loses the system's reason (a reader gone, a full disk
// and a closed input all read as EINVAL): the system's own error keeps it.
void clear_system_error()
{
	_doserrno = 0;
	SetLastError(0);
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
	runs->count = 0;
}

void start_streams()
{
	setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
}

void finish_output()
{
	clear_system_error();
	if (fflush(stdout) != 0 || ferror(stdout))
		fail_write(nullptr, 0, 0);
}

long read_block()
{
	clear_system_error();
	return _read(0, block, unsigned(read_size));
}

size_t input_alignment()
{
	return 0;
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

long write_to_output(void *, const kept_span *spans, int count)
{
	return long(writev(STDOUT_FILENO, reinterpret_cast<const iovec *>(spans), count));
}

// errno is the system's own reason here.
void clear_system_error() {}

const char *error_reason(int error)
{
	return strerror(error);
}

void write_runs(kept_sink *runs)
{
	if (int error = write_gathered(runs->spans, runs->count, write_to_output, nullptr))
		fail("write error", error_reason(error));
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
		fail("write error", error_reason(errno));
}

long read_block()
{
	ssize_t got;
	do
		got = read(STDIN_FILENO, block, read_size);
	while (got < 0 && errno == EINTR);
	return long(got);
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

void close_input()
{
	close(STDIN_FILENO);
}
#endif

#ifdef _WIN32
#define MANUAL_WHERE "dropblank.txt, next to dropblank.exe"
#else
#define MANUAL_WHERE "man dropblank"
#endif

const char usage[] =
	"usage: dropblank < in > out\n"
	"       dropblank --help | --version\n"
	"Copy standard input to standard output without its blank lines.\n"
	"A line is blank when it is empty or when its first n bytes are all spaces,\n"
	"n being the smaller of its length and 70.\n"
	"Any other command line is ignored.\n"
	"Exit status: 0 on success, 1 when standard input cannot be read or standard\n"
	"output cannot be written.\n"
	"Manual: " MANUAL_WHERE "\n";

// A sole --help or --version answers and exits; any other command line is
// ignored, so that callers passing arguments get the filter as before.
void answer_options(int argc, char **argv)
{
	if (argc != 2)
		return;
	const char *text;
	if (strcmp(argv[1], "--help") == 0)
		text = usage;
#ifdef _WIN32
	else if (strcmp(argv[1], "/?") == 0)
		text = usage;
#endif
	else if (strcmp(argv[1], "--version") == 0)
		text = "dropblank " DROPBLANK_VERSION "\n";
	else
		return;
	clear_system_error();
	if (fputs(text, stdout) == EOF || fflush(stdout) != 0 || ferror(stdout))
		fail("write error", error_reason(errno));
	exit(0);
}

char *aligned_block()
{
	size_t wanted = input_alignment();
	size_t alignment = page_size;
	while (alignment < wanted && alignment < most_alignment)
		alignment *= 2;
	size_t past = size_t(reinterpret_cast<uintptr_t>(block_storage) % alignment);
	return block_storage + (past ? alignment - past : 0);
}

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
		fprintf(stderr, "dropblank: DROPBLANK_SCAN_PATH: %s: not on this processor\n",
			name);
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

int main(int argc, char **argv)
{
	answer_options(argc, argv);
	if (input_is_output()) {
		fputs("dropblank: input file is output file\n", stderr);
		return 1;
	}
	block = aligned_block();
	start_streams();
	sink.flush = write_runs;
	line_filter filter;
	filter_init(&filter, chosen_scan_path());

	const char *read_failure = nullptr;
	for (;;) {
		long got = read_block();
		if (got <= 0) {
			if (got < 0)
				read_failure = error_reason(errno);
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
