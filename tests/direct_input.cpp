// SPDX-License-Identifier: MIT
// Runs a command with standard input opened on a file for direct I/O
// (O_DIRECT), which a shell cannot do.  Exits with 77, and says why, when the
// file system refuses direct I/O.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: direct_input FILE COMMAND [ARG...]\n");
		return 2;
	}
	int fd = open(argv[1], O_RDONLY | O_DIRECT);
	if (fd < 0) {
		fprintf(stderr, "direct_input: %s: %s\n", argv[1], strerror(errno));
		return errno == EINVAL ? 77 : 2;
	}
	if (dup2(fd, STDIN_FILENO) < 0) {
		perror("direct_input");
		return 2;
	}
	if (fd != STDIN_FILENO)
		close(fd);
	execvp(argv[2], argv + 2);
	perror(argv[2]);
	return 127;
}
