// SPDX-License-Identifier: MIT
// The system's reason for a failure on Windows.  The C runtime's errno loses
// it (a reader gone, a full disk and a closed input all read as EINVAL): the
// system's own error keeps it, once cleared before the call that may fail.
#ifndef DROPBLANK_WINDOWS_ERROR_H
#define DROPBLANK_WINDOWS_ERROR_H

#include <cstdlib>
#include <windows.h>

inline void clear_system_error()
{
	_doserrno = 0;
	SetLastError(0);
}

#endif
