// SPDX-License-Identifier: MIT
// Runs a command with a standard output of an odd kind:
//   stalled: a pipe in nonblocking mode that nothing reads, so that once its
//   buffer is full a write succeeds having taken no bytes;
//   read-only-console: a console screen buffer that may be read but not
//   written to (run in a console).
// A command still running after 20 seconds is ended, and the status is 3.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HANDLE stalled_pipe()
{
	const char name[] = "\\\\.\\pipe\\dropblank-stalled-output";
	HANDLE reader = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
					 4096, 4096, 0, nullptr);
	SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
	HANDLE writer = CreateFileA(name, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, &inherited,
				    OPEN_EXISTING, 0, nullptr);
	DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
	if (reader == INVALID_HANDLE_VALUE || writer == INVALID_HANDLE_VALUE ||
	    !SetNamedPipeHandleState(writer, &mode, nullptr, nullptr))
		return INVALID_HANDLE_VALUE;
	return writer;
}

HANDLE read_only_console()
{
	SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
	return CreateConsoleScreenBuffer(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
					 &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 3 ||
	    (strcmp(argv[1], "stalled") != 0 && strcmp(argv[1], "read-only-console") != 0)) {
		fprintf(stderr, "usage: odd_output stalled|read-only-console COMMAND [ARG...]\n");
		return 2;
	}
	HANDLE output = strcmp(argv[1], "stalled") == 0 ? stalled_pipe() : read_only_console();
	if (output == INVALID_HANDLE_VALUE) {
		fprintf(stderr, "odd_output: %s: error %lu\n", argv[1], GetLastError());
		return 2;
	}
	std::string command;
	for (int i = 2; i < argc; i++)
		command += std::string(i > 2 ? " \"" : "\"") + argv[i] + "\"";
	STARTUPINFOA start = {};
	start.cb = sizeof start;
	start.dwFlags = STARTF_USESTDHANDLES;
	start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
	start.hStdOutput = output;
	start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
	PROCESS_INFORMATION child;
	if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
			    &start, &child)) {
		fprintf(stderr, "odd_output: %s: error %lu\n", argv[2], GetLastError());
		return 2;
	}
	CloseHandle(output);
	if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
		TerminateProcess(child.hProcess, 3);
		fprintf(stderr, "odd_output: still running after 20 seconds\n");
		return 3;
	}
	DWORD status;
	GetExitCodeProcess(child.hProcess, &status);
	return int(status);
}
