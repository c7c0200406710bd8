// SPDX-License-Identifier: MIT
// Preloaded into a program (LD_PRELOAD), makes every other read of standard
// input fail with EINTR before reading anything, as a read interrupted by a
// signal whose handler does not restart it does: the program must ask again.
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void *to, size_t size)
{
	static const auto real_read =
		reinterpret_cast<ssize_t (*)(int, void *, size_t)>(dlsym(RTLD_NEXT, "read"));
	static bool interrupt = true;
	if (fd == STDIN_FILENO && interrupt) {
		interrupt = false;
		errno = EINTR;
		return -1;
	}
	interrupt = fd == STDIN_FILENO;
	return real_read(fd, to, size);
}
