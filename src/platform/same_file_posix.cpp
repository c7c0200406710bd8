// SPDX-License-Identifier: MIT
// Whether standard input and output are one file, on POSIX systems.
#include "same_file.h"

#include <sys/stat.h>
#include <unistd.h>

bool input_is_output()
{
	struct stat in, out;
	if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0 ||
	    !S_ISREG(in.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino)
		return false;
	off_t read_up_to = lseek(STDIN_FILENO, 0, SEEK_CUR);
	return read_up_to < 0 || read_up_to < in.st_size;
}
