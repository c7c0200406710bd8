// SPDX-License-Identifier: MIT
// Runs a command with standard input on a pipe that holds this process's
// standard input, which must be short, and whose read end is nonblocking:
// the write end stays open here until the command has ended, so once the
// command has read what there is, a read fails with EAGAIN.  Exits with the
// command's status.
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

static int fail(const char *what)
{
	perror(what);
	return 2;
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: nonblocking_input COMMAND [ARG...]\n");
		return 2;
	}
	int input[2];
	if (pipe(input) != 0)
		return fail("nonblocking_input");
	char buffer[4096];
	ssize_t got;
	while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
		for (ssize_t done = 0, put; done < got; done += put)
			if ((put = write(input[1], buffer + done, size_t(got - done))) < 0)
				return fail("nonblocking_input");
	if (got < 0 || fcntl(input[0], F_SETFL, O_NONBLOCK) != 0)
		return fail("nonblocking_input");
	pid_t child = fork();
	if (child == 0) {
		if (dup2(input[0], STDIN_FILENO) < 0)
			_exit(fail("nonblocking_input"));
		close(input[0]);
		close(input[1]);
		execvp(argv[1], argv + 1);
		perror(argv[1]);
		_exit(127);
	}
	if (child < 0)
		return fail("nonblocking_input");
	int status;
	if (waitpid(child, &status, 0) != child)
		return fail("nonblocking_input");
	close(input[1]);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
