// SPDX-License-Identifier: MIT
// Text mode on the way in.  Bytes, the common text, are searched in whole
// pieces where the processor can (text_mode_pieces.h); two-byte units go one
// at a time.
#include "text_mode.h"
#include "text_mode_pieces.h"

#include <cstring>

namespace {

const unsigned carriage_return = 0x0d, line_feed = 0x0a, ctrl_z = 0x1a;

void hold(text_input *in, const char *from, const char *end)
{
	in->held = size_t(end - from);
	memcpy(in->held_bytes, from, in->held);
}

// The first CR or Ctrl-Z in [from, end), or end.
const char *find_cr_or_ctrl_z(const byte_pieces &pieces, const char *from, const char *end)
{
	from = pieces.skip_to_cr_or_ctrl_z(from, end);
	while (from < end && *from != '\r' && *from != '\x1a')
		from++;
	return from;
}

// Turns CR LF into LF in the `size` bytes of the block, in place, up to the
// first Ctrl-Z; a CR at the end of a read waits for the next.  Says how many
// bytes of text are left.  Most blocks hold no CR, and nothing moves.
size_t translate_bytes(text_input *in, char *block, size_t size)
{
	const byte_pieces &pieces = chosen_byte_pieces();
	const char *from = block, *end = block + size;
	char *to = block;
	for (;;) {
		// Once 32 CRs are dropped, whole vectors can be moved.
		if (from - to >= 32)
			pieces.compact(from, end, to);
		const char *stop = find_cr_or_ctrl_z(pieces, from, end);
		if (to != from)
			memmove(to, from, size_t(stop - from));
		to += stop - from;
		from = stop;
		if (from < end && *from == '\x1a') {
			// The text ends at a Ctrl-Z.
			in->ended = true;
			end = from;
		}
		// A CR at the end of the read waits for the next.
		if (from + 1 >= end)
			break;
		if (from[1] != '\n')
			*to++ = '\r';
		from++;
	}
	hold(in, from, end);
	return size_t(to - block);
}

// The same for two-byte units; a unit cut by the end of the read waits too.
size_t translate_units(text_input *in, char *block, size_t size)
{
	const char *from = block, *const end = block + size - size % 2;
	char *to = block;
	for (; from < end; from += 2) {
		const unsigned unit = unit_at(from, in->units);
		if (unit == ctrl_z) {
			in->ended = true;
			return size_t(to - block);
		}
		if (unit == carriage_return) {
			if (from + 2 == end)
				break;
			if (unit_at(from + 2, in->units) == line_feed)
				continue;
		}
		to[0] = from[0];
		to[1] = from[1];
		to += 2;
	}
	hold(in, from, block + size);
	return size_t(to - block);
}

} // namespace

void start_text_input(text_input *in, text_units units)
{
	in->units = units;
	in->held = 0;
	in->ended = false;
	in->failed = false;
}

size_t translate_text(text_input *in, char *block, size_t size)
{
	return in->units == byte_units ? translate_bytes(in, block, size)
				       : translate_units(in, block, size);
}

long read_text(text_input *in, char *block, size_t size, read_fn read_raw, void *context)
{
	if (in->failed) {
		in->failed = false;
		return -1;
	}
	while (!in->ended) {
		memcpy(block, in->held_bytes, in->held);
		const long got = read_raw(context, block + in->held, size - in->held);
		if (got <= 0) {
			// Nothing follows the held bytes: they are text as they
			// stand, and a failure is reported after them.
			in->ended = got == 0;
			in->failed = got < 0 && in->held > 0;
			const size_t held = in->held;
			in->held = 0;
			return held ? long(held) : got;
		}
		const size_t text = translate_text(in, block, in->held + size_t(got));
		if (text > 0)
			return long(text);
	}
	return 0;
}
