// SPDX-License-Identifier: MIT
// The system's reason for a failure on Windows.  The C runtime's errno loses
// it (a reader gone, a full disk and a closed input all read as EINVAL): the
// system's own error keeps it, once cleared before the call that may fail.
// Writes to a file, a pipe or a console are made whole here, so that each
// fails the same way.
#ifndef DROPBLANK_WINDOWS_ERROR_H
#define DROPBLANK_WINDOWS_ERROR_H

#include "fail.h"
#include "platform_io.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <windows.h>

inline void clear_system_error()
{
	_doserrno = 0;
	SetLastError(0);
}

// Writes all `count` units from `from` through `write_some`, a system call
// that writes some of them and says how many.  One that fails, or takes
// nothing, as a pipe nobody reads may, ends the program with the system's
// reason, where asking again could go on for ever.
template <class unit, class write_some_fn>
void write_all(const unit *from, size_t count, write_some_fn write_some)
{
	while (count > 0) {
		clear_system_error();
		DWORD written = 0;
		if (!write_some(from, DWORD(count), &written) || written == 0)
			fail("write error", error_reason(EIO));
		from += written;
		count -= written;
	}
}

#endif
