// SPDX-License-Identifier: MIT
// Standard input and output as the platform has them: io_posix.cpp or
// io_windows.cpp.  A failed write ends the program with its reason; a failed
// read is reported to the caller, which still has the line in hand to end.
#ifndef DROPBLANK_PLATFORM_IO_H
#define DROPBLANK_PLATFORM_IO_H

#include "sink/kept_sink.h"
#include "text/text_mark.h"

#include <cstddef>

// Readies both streams and says how many bytes a read should ask for.
size_t start_streams();

// The memory alignment reads of standard input need, or 0 for none.
size_t input_alignment();

// Whether the input's first bytes may be a byte-order mark.  On Windows a
// character device's input (a console, a serial port) is byte text, typed or
// sent as bytes and read through the C runtime's text mode from the first
// byte: no mark is looked for there.
bool input_carries_marks();

// Reads up to `size` bytes into `block`: how many, 0 at the end of the input,
// or -1 when the read failed.  Until start_text is called the bytes come as
// they are read; after it, as the platform's text mode makes them.
long read_block(char *block, size_t size);

// The reason, in the system's words, for the read that failed last.
const char *read_error_reason();

// From here on the input and the output are text in the units `mark` names;
// the output begins with the mark.  The `count` bytes at the start of
// `block`, read before the units were known, are made text as the reads
// after will be: returns how many bytes of text they are.  On Windows, where
// a stream may go through the C runtime, the program's own text mode or a
// console's characters, this is where each stream's way is chosen.
size_t start_text(const text_mark &mark, char *block, size_t count);

// The reason, in the system's words, for the error that errno names.
const char *error_reason(int error);

// The kept sink's write: writes all the runs, in order, or takes them into
// the platform's own output buffer; once it returns, the spans are no longer
// needed.
void write_runs(kept_sink *runs);

// A block's output ends: what the platform has collected of it goes out, so
// that what was read is written before the next read may wait.
void end_block_output();

// Writes a text, such as the answer to --help, and makes sure it is out.
void write_text(const char *text);

// Whether standard input is a terminal (a console on Windows), where a user
// types the input.
bool input_is_terminal();

// The platform's ways: an argument that asks for help (--help or -h, and /?
// on Windows), those arguments as the usage text shows them, the command for
// help as a user there types it, and where its users find the manual.
bool asks_for_help(const char *argument);
extern const char help_options[];
extern const char help_command[];
extern const char manual_where[];

// Closes standard input, and makes sure everything written is out.
void finish_streams();

#endif
