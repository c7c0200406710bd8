// SPDX-License-Identifier: MIT
// Runs a command with standard input opened on a file for direct I/O
// (O_DIRECT), which a shell cannot do, at an offset in the file.  Exits with
// 77, and says why, when the file system refuses direct I/O.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
	if (argc < 4) {
		fprintf(stderr, "usage: direct_input FILE OFFSET COMMAND [ARG...]\n");
		return 2;
	}
	int fd = open(argv[1], O_RDONLY | O_DIRECT);
	if (fd < 0) {
		fprintf(stderr, "direct_input: %s: %s\n", argv[1], strerror(errno));
		return errno == EINVAL ? 77 : 2;
	}
	if (lseek(fd, off_t(strtoll(argv[2], nullptr, 10)), SEEK_SET) < 0 ||
	    dup2(fd, STDIN_FILENO) < 0) {
		perror("direct_input");
		return 2;
	}
	if (fd != STDIN_FILENO)
		close(fd);
	execvp(argv[3], argv + 3);
	perror(argv[3]);
	return 127;
}
