// SPDX-License-Identifier: MIT
#include "gather_write.h"

#include <cerrno>

int write_gathered(kept_span *spans, size_t count, write_some_fn write_some, void *context)
{
	size_t unwritten = 0;
	for (size_t i = 0; i < count; i++)
		unwritten += spans[i].count;
	while (unwritten > 0) {
		long written = write_some(context, spans, int(count));
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return errno;
		}
		// A write that takes nothing of a request that is not empty would be
		// asked again for ever: it is taken as a full disk, as gnulib's
		// full_write takes it.
		if (written == 0)
			return ENOSPC;
		unwritten -= size_t(written);
		if (unwritten == 0)
			break;
		// Short writes are rare: step over the spans written whole and
		// cut the one written in part.
		size_t done = size_t(written);
		while (count > 0 && done >= spans->count) {
			done -= spans->count;
			spans++;
			count--;
		}
		if (count > 0) {
			spans->bytes += done;
			spans->count -= done;
		}
	}
	return 0;
}
