// SPDX-License-Identifier: MIT
// The ways standard input and output go on Windows once the text has begun.
// When it begins, io_windows.cpp chooses one input and one output by the
// text's units and by what the streams are, and from then on calls theirs
// and asks nothing again.
#ifndef DROPBLANK_WINDOWS_STREAMS_H
#define DROPBLANK_WINDOWS_STREAMS_H

#include "sink/kept_sink.h"
#include "text/text_mark.h"

#include <cstddef>

// The most a read of standard input asks for.
const size_t read_size = 128 * 1024;

struct input_stream {
	// From here on the input is text in `units`.  The `count` bytes at the
	// start of `block` were read before: they are made text as the reads
	// after are, and how many bytes of text they make is returned.
	size_t (*start)(text_units units, char *block, size_t count);
	// Reads the next block of text, as read_block.
	read_fn read;
};

// Byte text from a device, read through the C runtime's text mode
// (io_windows.cpp), and any text from a file or a pipe, read as it is and
// made text by the program (own_text_mode_windows.cpp).
extern const input_stream runtime_input, own_text_input;

struct output_stream {
	// From here on the output is text after `mark`, which the runs begin with.
	void (*start)(const text_mark &mark);
	// The kept sink's write.
	void (*write)(kept_sink *runs);
	// What was collected of a block goes out, before the next read.
	void (*end_block)();
	// The text has ended: what is held goes out as it stands.
	void (*finish)();
};

// Text a mark names to a console, shown as characters
// (console_output_windows.cpp).
extern const output_stream console_output;
// Byte text to a device, through the C runtime's text mode
// (runtime_output_windows.cpp).
extern const output_stream runtime_output;
// Any other text to a file, or to a pipe, translated by the program into its
// own output buffer (own_text_mode_windows.cpp).
extern const output_stream own_text_file_output, own_text_pipe_output;

// Whether standard output is a console, not a file, a pipe or NUL.
bool output_is_console();

// Whether text after this mark is written to a console as characters: UTF-16
// in either byte order, and UTF-8 after its mark.  Text without a mark is
// bytes in the console's code page, written as they are.
bool shown_as_characters(const text_mark &mark);

// Reads standard input as its mode gives it, into `to`, ending the read on a
// page boundary of the input where it can (io_windows.cpp).
long read_bytes(void *, char *to, size_t size);

// Where in its file a stream stands, 0 where it has no place.
unsigned long long offset_of(int fd);

// A block whose output went to a pipe, `written` bytes of it: the reads after
// are sized so that such a block's output fits the pipe.
void fit_reads_to_pipe(size_t written);

#endif
