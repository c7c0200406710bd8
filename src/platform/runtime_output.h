// SPDX-License-Identifier: MIT
// Standard output through the C runtime's stream, which translates line
// feeds as it writes: byte text to a character device, which the Windows
// streams (io_windows.cpp) leave to the runtime's text mode.
#ifndef DROPBLANK_RUNTIME_OUTPUT_H
#define DROPBLANK_RUNTIME_OUTPUT_H

#include "sink/kept_sink.h"

// The stream collects the runs in `buffer`.
void start_runtime_output(char *buffer, size_t size);

// Writes the runs and flushes the stream, so that what was read is out
// before the next read waits, as on a console.
void write_through_runtime(const kept_sink *runs);

#endif
