// SPDX-License-Identifier: MIT
// The translations of text mode.  Bytes, the common text, go 16 at a time
// where the processor has SSE2 (text_mode_sse2.cpp); the rest, and two-byte
// units, go one at a time.
#include "text_mode.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#define DROPBLANK_X86 1
#include "text_mode_sse2.h"
#endif

namespace {

const unsigned carriage_return = 0x0d, line_feed = 0x0a, ctrl_z = 0x1a;

unsigned unit_at(const char *at, text_units units)
{
	const unsigned char *byte = reinterpret_cast<const unsigned char *>(at);
	if (units == utf16le_units)
		return byte[0] | unsigned(byte[1]) << 8;
	if (units == utf16be_units)
		return unsigned(byte[0]) << 8 | byte[1];
	return byte[0];
}

#ifdef DROPBLANK_X86
bool has_sse2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("sse2");
}

bool vectors()
{
	static const bool sse2 = has_sse2();
	return sse2;
}
#endif

void hold(text_input *in, const char *from, const char *end)
{
	in->held = size_t(end - from);
	memcpy(in->held_bytes, from, in->held);
}

// The first `byte` in [from, end), or end.
const char *find_byte(const char *from, const char *end, char byte)
{
#ifdef DROPBLANK_X86
	if (vectors())
		from = skip_pieces_without(from, end, byte);
#endif
	while (from < end && *from != byte)
		from++;
	return from;
}

// Turns CR LF into LF in the `size` bytes of the block, in place, up to the
// first Ctrl-Z; a CR at the end of a read waits for the next.  Says how many
// bytes of text are left.  Most blocks hold no CR, and nothing moves.
size_t translate_bytes(text_input *in, char *block, size_t size)
{
	const char *const end = find_byte(block, block + size, '\x1a');
	in->ended = end < block + size;
	const char *from = block;
	char *to = block;
	for (;;) {
#ifdef DROPBLANK_X86
		// Once 16 CRs are dropped, whole pieces can be moved.
		if (vectors() && from - to >= 16)
			compact_pieces(from, end, to);
#endif
		const char *cr = find_byte(from, end, '\r');
		if (to != from)
			memmove(to, from, size_t(cr - from));
		to += cr - from;
		from = cr;
		if (from == end)
			break;
		if (from + 1 == end) {
			// Before a Ctrl-Z the CR is data; before the end of the
			// read nothing is known yet.
			if (in->ended)
				*to++ = *from++;
			break;
		}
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

size_t expand_bytes(const char *from, size_t count, char *to)
{
	const char *const end = from + count;
	char *const start = to;
#ifdef DROPBLANK_X86
	if (vectors())
		expand_pieces(from, end, to);
#endif
	for (; from < end; from++) {
		if (*from == '\n')
			*to++ = '\r';
		*to++ = *from;
	}
	return size_t(to - start);
}

// Writes one two-byte unit, with a CR unit before it when it is LF.
char *put_unit(char *to, const char *unit, text_units units)
{
	if (unit_at(unit, units) == line_feed) {
		const bool low_first = units == utf16le_units;
		*to++ = low_first ? '\r' : '\0';
		*to++ = low_first ? '\0' : '\r';
	}
	to[0] = unit[0];
	to[1] = unit[1];
	return to + 2;
}

// Whether a unit could be a lone last byte of the text and the first byte of
// the LF unit after it (its second byte 0A in UTF-16LE, 00 in UTF-16BE):
// only the end tells, so it is held.
bool may_hide_line_feed(const char *unit, text_units units)
{
	return unit[1] == (units == utf16le_units ? '\n' : '\0');
}

// Units are known by their place in the whole output.  A byte that begins a
// unit is held for the next run, and so is a whole unit that may hide a line
// feed, until what follows it shows it to be a unit; finish_output tells
// what is held at the end.
void hold_output(text_output *out, char byte, char **to)
{
	char *const held = out->held_bytes;
	held[out->held++] = byte;
	if (out->held == most_output_held + 1) {
		*to = put_unit(*to, held, out->units);
		memmove(held, held + 2, 2);
		out->held = 2;
	}
	if (out->held == 2 && !may_hide_line_feed(held, out->units)) {
		*to = put_unit(*to, held, out->units);
		out->held = 0;
	}
}

size_t expand_units(text_output *out, const char *from, size_t count, char *to)
{
	const char *const end = from + count;
	char *const start = to;
	while (from < end && (out->held % 2 || end - from < 3))
		hold_output(out, *from++, &to);
	if (from < end) {
		if (out->held)
			to = put_unit(to, out->held_bytes, out->units);
		out->held = 0;
		const char *const last_unit = end - 2 - (end - from) % 2;
		for (; from < last_unit; from += 2)
			to = put_unit(to, from, out->units);
		while (from < end)
			hold_output(out, *from++, &to);
	}
	return size_t(to - start);
}

} // namespace

void start_text_input(text_input *in, text_units units, size_t pending)
{
	in->units = units;
	in->pending = pending;
	in->held = 0;
	in->ended = false;
	in->failed = false;
}

long read_text(text_input *in, char *block, size_t size, read_raw_fn read_raw, void *context)
{
	if (in->failed) {
		in->failed = false;
		return -1;
	}
	while (!in->ended) {
		size_t raw = in->pending;
		in->pending = 0;
		if (raw == 0) {
			memcpy(block, in->held_bytes, in->held);
			const long got = read_raw(context, block + in->held, size - in->held);
			if (got <= 0) {
				// Nothing follows the held bytes: they are text as
				// they stand, and a failure is reported after them.
				in->ended = got == 0;
				in->failed = got < 0 && in->held > 0;
				raw = in->held;
				in->held = 0;
				return raw ? long(raw) : got;
			}
			raw = in->held + size_t(got);
		}
		const size_t text = in->units == byte_units ? translate_bytes(in, block, raw)
							    : translate_units(in, block, raw);
		if (text > 0)
			return long(text);
	}
	return 0;
}

void start_text_output(text_output *out, text_units units)
{
	out->units = units;
	out->held = 0;
}

size_t expand_line_feeds(text_output *out, const char *from, size_t count, char *to)
{
	if (out->units == byte_units)
		return expand_bytes(from, count, to);
	return expand_units(out, from, count, to);
}

size_t finish_output(text_output *out, char *to)
{
	char *const start = to;
	const char *const held = out->held_bytes;
	if (out->held == 3 && unit_at(held + 1, out->units) == line_feed) {
		// The text ended in a lone byte, and its line's LF unit follows.
		*to++ = held[0];
		to = put_unit(to, held + 1, out->units);
	} else {
		if (out->held >= 2)
			to = put_unit(to, held, out->units);
		if (out->held % 2)
			*to++ = held[out->held - 1];
	}
	out->held = 0;
	return size_t(to - start);
}
