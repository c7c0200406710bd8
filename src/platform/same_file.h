// SPDX-License-Identifier: MIT
// Whether standard output would write into standard input's own unread bytes.
//
// Standard input and output as the same file: `dropblank < log >> log` would
// read its own output until the disk is full, and `dropblank < f 1<> f`
// would write over lines before they are read.  While some of the file is
// still to be read, wherever the output starts it does one or the other:
// before the end it writes over the input, at or after the end (appended or
// not) it writes where the reads will reach.  Only an output emptied first,
// as by `dropblank < f > f`, leaves nothing to read.
#ifndef DROPBLANK_SAME_FILE_H
#define DROPBLANK_SAME_FILE_H

// True when standard input and standard output are the same regular file and
// some of it is still to be read: the program would then read what it wrote,
// or write over what it has yet to read.  A file emptied for the output, a
// pipe, a terminal or a device that is both is never the same file here.
bool input_is_output();

#endif
