// SPDX-License-Identifier: MIT
// Runs a command with standard output a pipe in nonblocking mode that
// nothing reads: once its buffer is full, a write succeeds having taken no
// bytes.  A command still running after 20 seconds is ended, and the status
// is 3.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: stalled_output COMMAND [ARG...]\n");
		return 2;
	}
	const char name[] = "\\\\.\\pipe\\dropblank-stalled-output";
	HANDLE reader = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
					 4096, 4096, 0, nullptr);
	SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
	HANDLE writer = CreateFileA(name, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, &inherited,
				    OPEN_EXISTING, 0, nullptr);
	DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
	if (reader == INVALID_HANDLE_VALUE || writer == INVALID_HANDLE_VALUE ||
	    !SetNamedPipeHandleState(writer, &mode, nullptr, nullptr)) {
		fprintf(stderr, "stalled_output: pipe: error %lu\n", GetLastError());
		return 2;
	}
	std::string command;
	for (int i = 1; i < argc; i++)
		command += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";
	STARTUPINFOA start = {};
	start.cb = sizeof start;
	start.dwFlags = STARTF_USESTDHANDLES;
	start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
	start.hStdOutput = writer;
	start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
	PROCESS_INFORMATION child;
	if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
			    &start, &child)) {
		fprintf(stderr, "stalled_output: %s: error %lu\n", argv[1], GetLastError());
		return 2;
	}
	CloseHandle(writer);
	if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
		TerminateProcess(child.hProcess, 3);
		fprintf(stderr, "stalled_output: still writing after 20 seconds\n");
		return 3;
	}
	DWORD status;
	GetExitCodeProcess(child.hProcess, &status);
	return int(status);
}
