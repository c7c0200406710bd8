// SPDX-License-Identifier: MIT
// How dropblank gives up: one line on standard error, and exit status 1.
#ifndef DROPBLANK_FAIL_H
#define DROPBLANK_FAIL_H

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fail(const char *what, const char *reason)
{
	fprintf(stderr, "dropblank: %s: %s\n", what, reason);
	exit(1);
}

#endif
