// SPDX-License-Identifier: MIT
// Runs a command with standard input a connection on the loopback that
// delivers the bytes of a small file and, once the command has read them, is
// reset, so that its next read fails (ECONNRESET): a read error after the
// first bytes, which no file or pipe gives.
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int fail(const char *what)
{
	perror(what);
	return 2;
}

// Connects two sockets on the loopback; the listening one is closed.
bool connect_loopback(int *reader, int *writer)
{
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof address;
	const int listener = socket(AF_INET, SOCK_STREAM, 0);
	*reader = socket(AF_INET, SOCK_STREAM, 0);
	const bool connected = listener >= 0 && *reader >= 0 &&
			       bind(listener, (sockaddr *)&address, length) == 0 &&
			       listen(listener, 1) == 0 &&
			       getsockname(listener, (sockaddr *)&address, &length) == 0 &&
			       connect(*reader, (sockaddr *)&address, length) == 0 &&
			       (*writer = accept(listener, nullptr, nullptr)) >= 0;
	close(listener);
	return connected;
}

int unread(int reader)
{
	int count = 0;
	return ioctl(reader, FIONREAD, &count) == 0 ? count : 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: read_fails FILE COMMAND [ARG...]\n");
		return 2;
	}
	char bytes[4096];
	FILE *file = fopen(argv[1], "rb");
	if (!file)
		return fail(argv[1]);
	const size_t count = fread(bytes, 1, sizeof bytes, file);
	fclose(file);
	int reader, writer;
	if (!connect_loopback(&reader, &writer))
		return fail("read_fails: loopback");
	if (write(writer, bytes, count) != ssize_t(count))
		return fail("read_fails: writing");
	// The bytes are there to read before the command starts.
	while (unread(reader) < int(count))
		usleep(1000);

	const pid_t child = fork();
	if (child == 0) {
		// The command holds no end of the connection but its input, so
		// that the reset reaches it.
		dup2(reader, STDIN_FILENO);
		close(reader);
		close(writer);
		execvp(argv[2], argv + 2);
		_exit(127);
	}
	// Once the command has taken every byte, the connection is reset.
	int status;
	pid_t ended = 0;
	while (unread(reader) > 0 && (ended = waitpid(child, &status, WNOHANG)) == 0)
		usleep(1000);
	linger reset = {1, 0};
	setsockopt(writer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
	close(writer);
	if (ended == 0 && waitpid(child, &status, 0) != child)
		return fail("read_fails: waitpid");
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
