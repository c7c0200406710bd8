// SPDX-License-Identifier: MIT
// Runs a command that reads a serial port: a pseudo-terminal in raw mode,
// linked where Wine looks for a port (dosdevices/comN), which gives the
// bytes of a small file.  Once the command has taken them all, the
// terminal is hung up, which ends the input.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

int fail(const char *what)
{
	perror(what);
	return 2;
}

int unread(int terminal)
{
	int count = 0;
	return ioctl(terminal, FIONREAD, &count) == 0 ? count : 0;
}

// A hang-up signals the session the terminal controls.  Wine's server,
// which opens the port and leads a session with no terminal, would take it
// for its own and, signalled, list its objects on its standard error, the
// command's when the command started it.  So a process of a session of its
// own holds the terminal as its own first, until it is killed.
pid_t hold_terminal(const char *name, int master)
{
	int ready[2];
	if (pipe(ready) != 0)
		return -1;
	const pid_t holder = fork();
	if (holder == 0) {
		// The master stays open in the parent alone, which hangs it up.
		close(master);
		signal(SIGHUP, SIG_IGN);
		if (setsid() < 0 || open(name, O_RDWR) < 0)
			_exit(1);
		(void)!write(ready[1], "", 1);
		for (;;)
			pause();
	}
	close(ready[1]);
	char byte;
	const bool held = holder > 0 && read(ready[0], &byte, 1) == 1;
	close(ready[0]);
	return held ? holder : -1;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 4) {
		fprintf(stderr, "usage: serial_input LINK FILE COMMAND [ARG...]\n");
		return 2;
	}
	char bytes[4096];
	FILE *file = fopen(argv[2], "rb");
	if (!file)
		return fail(argv[2]);
	const size_t count = fread(bytes, 1, sizeof bytes, file);
	fclose(file);
	const int master = posix_openpt(O_RDWR | O_NOCTTY);
	if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
		return fail("serial_input: pseudo-terminal");
	const char *const name = ptsname(master);
	const int terminal = open(name, O_RDWR | O_NOCTTY);
	termios raw;
	if (terminal < 0 || tcgetattr(terminal, &raw) != 0)
		return fail(name);
	cfmakeraw(&raw);
	if (tcsetattr(terminal, TCSANOW, &raw) != 0)
		return fail(name);
	unlink(argv[1]);
	if (symlink(name, argv[1]) != 0)
		return fail(argv[1]);
	if (write(master, bytes, count) != ssize_t(count))
		return fail("serial_input: writing");
	// The bytes reach the terminal's input a little after the write.
	while (unread(terminal) < int(count))
		usleep(1000);

	const pid_t holder = hold_terminal(name, master);
	if (holder < 0)
		return fail("serial_input: holding the terminal");
	const pid_t child = fork();
	if (child == 0) {
		close(master);
		close(terminal);
		execvp(argv[3], argv + 3);
		_exit(127);
	}
	int status;
	pid_t ended = 0;
	while (unread(terminal) > 0 && (ended = waitpid(child, &status, WNOHANG)) == 0)
		usleep(1000);
	close(master);
	const bool waited = ended != 0 || waitpid(child, &status, 0) == child;
	kill(holder, SIGKILL);
	waitpid(holder, nullptr, 0);
	unlink(argv[1]);
	if (!waited)
		return fail("serial_input: waitpid");
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
