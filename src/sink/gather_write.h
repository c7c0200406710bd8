// SPDX-License-Identifier: MIT
// Writing a list of kept runs out whole, through a write call that may take
// only part of it, as writev does on a pipe or a full disk.
#ifndef DROPBLANK_GATHER_WRITE_H
#define DROPBLANK_GATHER_WRITE_H

#include "kept_sink.h"

// Writes some leading bytes of the `count` spans and says how many, or
// returns -1 with errno set.
typedef long (*write_some_fn)(void *context, const kept_span *spans, int count);

// Writes all the bytes of the spans, in order, going on after short writes
// and interrupted ones.  The spans are used up.  Returns 0, or the errno of
// the write that failed; a write that took nothing fails as ENOSPC.
int write_gathered(kept_span *spans, size_t count, write_some_fn write_some, void *context);

#endif
