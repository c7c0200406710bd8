// SPDX-License-Identifier: MIT
// Runs a command with its standard input and output on new pipes: copies
// this process's standard input, which must be short, into the one and the
// command's output from the other to this process's standard output.  When
// the command has ended, writes the two pipes' buffer sizes, in bytes, to
// the file named first.  Exits with the command's status.
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

static int fail(const char *what)
{
	perror(what);
	return 2;
}

// Copies from one descriptor to another until the end of the input.
static bool copy(int from, int to)
{
	char buffer[4096];
	ssize_t got;
	while ((got = read(from, buffer, sizeof buffer)) > 0)
		for (ssize_t done = 0, put; done < got; done += put)
			if ((put = write(to, buffer + done, size_t(got - done))) < 0)
				return false;
	return got == 0;
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: pipe_sizes REPORT COMMAND [ARG...]\n");
		return 2;
	}
	int input[2], output[2];
	if (pipe(input) != 0 || pipe(output) != 0)
		return fail("pipe_sizes");
	pid_t child = fork();
	if (child == 0) {
		if (dup2(input[0], STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0)
			_exit(fail("pipe_sizes"));
		close(input[0]);
		close(input[1]);
		close(output[0]);
		close(output[1]);
		execvp(argv[2], argv + 2);
		perror(argv[2]);
		_exit(127);
	}
	if (child < 0)
		return fail("pipe_sizes");
	// The read end of the input pipe stays open here, so that its size can
	// still be asked when the command is gone; the command sees the end of
	// its input once the write end is closed.
	close(output[1]);
	if (!copy(STDIN_FILENO, input[1]) || close(input[1]) != 0 ||
	    !copy(output[0], STDOUT_FILENO))
		return fail("pipe_sizes");
	int status;
	if (waitpid(child, &status, 0) != child)
		return fail("pipe_sizes");
	FILE *report = fopen(argv[1], "w");
	if (!report ||
	    fprintf(report, "%d %d\n", fcntl(input[0], F_GETPIPE_SZ),
		    fcntl(output[0], F_GETPIPE_SZ)) < 0 ||
	    fclose(report) != 0)
		return fail(argv[1]);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
