// SPDX-License-Identifier: MIT
// Whether standard input and output are one file, on POSIX systems.
#include "same_file.h"

#include "fail.h"
#include "platform_io.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a stream is open on.  A closed stream is no file, and its read or
// write fails and says so; any other failure leaves the question open, and
// ends the program with its reason.
bool file_of(int fd, const char *stream, struct stat *file)
{
	if (fstat(fd, file) == 0)
		return true;
	if (errno != EBADF)
		fail(stream, error_reason(errno));
	return false;
}

} // namespace

bool input_is_output()
{
	struct stat in, out;
	if (!file_of(STDIN_FILENO, "standard input", &in) ||
	    !file_of(STDOUT_FILENO, "standard output", &out) || !S_ISREG(in.st_mode) ||
	    in.st_dev != out.st_dev || in.st_ino != out.st_ino)
		return false;
	const off_t read_up_to = lseek(STDIN_FILENO, 0, SEEK_CUR);
	if (read_up_to < 0)
		fail("standard input", error_reason(errno));
	return read_up_to < in.st_size;
}
