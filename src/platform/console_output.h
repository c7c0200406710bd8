// SPDX-License-Identifier: MIT
// Standard output on a Windows console, written as characters: what the
// Windows streams (io_windows.cpp) use for text whose encoding is known.
#ifndef DROPBLANK_CONSOLE_OUTPUT_H
#define DROPBLANK_CONSOLE_OUTPUT_H

#include "sink/kept_sink.h"
#include "text/text_mark.h"

// Whether standard output is a console, not a file, a pipe or NUL.
bool output_is_console();

// Whether text after this mark is written as characters: UTF-16 in either
// byte order, and UTF-8 after its mark.  Text without a mark is bytes in the
// console's code page, written as they are.
bool shown_as_characters(const text_mark &mark);

// From here on the kept runs, which begin with the mark, go to the console
// as characters.
void start_console_output(const text_mark &mark);

void add_console_output(const kept_sink *runs);

// Writes what has been made so far, before a read that may wait.
void write_console_output();

void finish_console_output();

#endif
