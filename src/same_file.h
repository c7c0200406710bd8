// SPDX-License-Identifier: MIT
// Whether standard output would write into standard input's own unread bytes.
#ifndef DROPBLANK_SAME_FILE_H
#define DROPBLANK_SAME_FILE_H

// True when standard input and standard output are the same regular file and
// some of it is still to be read: the program would then read what it wrote,
// or write over what it has yet to read.  A file emptied for the output, a
// pipe, a terminal or a device that is both is never the same file here.
bool input_is_output();

#endif
