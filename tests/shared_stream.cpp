// SPDX-License-Identifier: MIT
// Runs a command whose standard input and standard output are one stream, as
// they are for a program run at a terminal: a new pseudo-terminal, which
// controls the command's session, or one end of a socket pair.  Writes this
// process's standard input, which must be short, to the stream and then ends
// it; copies what the command writes to this process's standard output.  The
// command's standard error is this process's.  Exits with the command's
// status.
//
// The terminal reads a line at a time and ends the input with its
// end-of-file character at the start of a line, so the input's lines must be
// shorter than 4096 bytes and hold no control characters but line feeds.
// Echo is off, and so is output processing, so that what comes out is what
// the command wrote: a terminal would otherwise write each LF as CR LF.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static int fail(const char *what)
{
	perror(what);
	return 2;
}

// Opens a pseudo-terminal: this side in *ours, the command's in *theirs.
// Adds to the input what ends it there.
static bool open_terminal(int *ours, int *theirs, std::string &input)
{
	int master = posix_openpt(O_RDWR | O_NOCTTY);
	if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
		return false;
	const char *name = ptsname(master);
	int terminal = name ? open(name, O_RDWR | O_NOCTTY) : -1;
	termios mode;
	if (terminal < 0 || tcgetattr(terminal, &mode) != 0)
		return false;
	// The input as given, bar the line editing characters (erase, kill and
	// end-of-file), and the output as written.
	mode.c_lflag &= ~(ECHO | ECHONL | ISIG | IEXTEN);
	mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
	mode.c_oflag &= ~OPOST;
	if (tcsetattr(terminal, TCSANOW, &mode) != 0)
		return false;
	// A last line without a line feed is passed on by one end-of-file
	// character; the next, at the start of a line, ends the input.
	if (!input.empty() && input.back() != '\n')
		input += char(mode.c_cc[VEOF]);
	input += char(mode.c_cc[VEOF]);
	*ours = master;
	*theirs = terminal;
	return true;
}

static bool write_all(int fd, const char *bytes, size_t count)
{
	for (ssize_t put; count > 0; bytes += put, count -= size_t(put))
		if ((put = write(fd, bytes, count)) < 0)
			return false;
	return true;
}

// Writes the input while it copies what comes back, so that neither side
// waits for the other.  A socket's input is ended by shutting down this
// side's writing.  Once the command has gone, what it wrote is read to the
// end: to a read of nothing, on a terminal to EIO, on a socket the command
// closed with input unread to ECONNRESET.  Should it go before it has read
// all its input, the rest is not sent.
static bool exchange(int fd, const std::string &input, bool terminal)
{
	if (fcntl(fd, F_SETFL, O_NONBLOCK) != 0)
		return false;
	size_t sent = 0;
	bool ended = false;
	for (;;) {
		if (!ended && sent == input.size()) {
			if (!terminal && shutdown(fd, SHUT_WR) != 0 && errno != ENOTCONN)
				return false;
			ended = true;
		}
		pollfd ready = {fd, short(ended ? POLLIN : POLLIN | POLLOUT), 0};
		if (poll(&ready, 1, -1) < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		if (ready.revents & POLLOUT) {
			const char *from = input.data() + sent;
			const size_t count = input.size() - sent;
			ssize_t put = terminal ? write(fd, from, count)
					       : send(fd, from, count, MSG_NOSIGNAL);
			if (put >= 0)
				sent += size_t(put);
			else if (errno == EPIPE || errno == EIO || errno == ECONNRESET)
				sent = input.size();
			else if (errno != EAGAIN)
				return false;
		}
		if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
			char buffer[4096];
			ssize_t got = read(fd, buffer, sizeof buffer);
			if (got == 0 || (got < 0 && (errno == EIO || errno == ECONNRESET)))
				return true;
			if (got < 0 && errno != EAGAIN)
				return false;
			if (got > 0 && !write_all(STDOUT_FILENO, buffer, size_t(got)))
				return false;
		}
	}
}

int main(int argc, char **argv)
{
	const bool terminal = argc >= 3 && strcmp(argv[1], "terminal") == 0;
	if (argc < 3 || (!terminal && strcmp(argv[1], "socket") != 0)) {
		fprintf(stderr, "usage: shared_stream terminal|socket COMMAND [ARG...]\n");
		return 2;
	}
	std::string input;
	char buffer[4096];
	ssize_t got;
	while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
		input.append(buffer, size_t(got));
	if (got < 0)
		return fail("shared_stream");
	int ours, theirs;
	if (terminal) {
		if (!open_terminal(&ours, &theirs, input))
			return fail("shared_stream: terminal");
	} else {
		int pair[2];
		if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
			return fail("shared_stream: socket");
		ours = pair[0];
		theirs = pair[1];
	}
	pid_t child = fork();
	if (child == 0) {
		if (terminal && (setsid() < 0 || ioctl(theirs, TIOCSCTTY, 0) != 0))
			_exit(fail("shared_stream: terminal"));
		if (dup2(theirs, STDIN_FILENO) < 0 || dup2(theirs, STDOUT_FILENO) < 0)
			_exit(fail("shared_stream"));
		close(theirs);
		close(ours);
		execvp(argv[2], argv + 2);
		perror(argv[2]);
		_exit(127);
	}
	if (child < 0)
		return fail("shared_stream");
	// The command's side is then open in the command alone, so that its end
	// shows here.
	close(theirs);
	if (!exchange(ours, input, terminal))
		return fail("shared_stream");
	int status;
	if (waitpid(child, &status, 0) != child)
		return fail("shared_stream");
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
