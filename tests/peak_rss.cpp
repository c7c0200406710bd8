// SPDX-License-Identifier: MIT
// Runs a command with this process's standard streams and writes the peak
// resident memory of that command, in KiB, to the file named first.
// Exits with the command's status.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: peak_rss REPORT COMMAND [ARG...]\n");
		return 2;
	}
	pid_t child = fork();
	if (child == 0) {
		execvp(argv[2], argv + 2);
		perror(argv[2]);
		_exit(127);
	}
	int status;
	rusage usage;
	if (child < 0 || wait4(child, &status, 0, &usage) != child) {
		perror("peak_rss");
		return 2;
	}
	FILE *report = fopen(argv[1], "w");
	if (!report || fprintf(report, "%ld\n", usage.ru_maxrss) < 0 || fclose(report) != 0) {
		perror(argv[1]);
		return 2;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
