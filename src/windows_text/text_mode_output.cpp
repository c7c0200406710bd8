// SPDX-License-Identifier: MIT
// Text mode on the way out, and the buffer its output collects in.  Bytes
// are copied in whole pieces where the processor can (text_mode_pieces.h);
// two-byte units go one at a time.
#include "held_units.h"
#include "text_mode.h"
#include "text_mode_pieces.h"

#include <algorithm>
#include <cstring>

namespace {

const unsigned line_feed = 0x0a;

size_t expand_bytes(const char *from, size_t count, char *to)
{
	const char *const end = from + count;
	char *const start = to;
	chosen_byte_pieces().expand(from, end, to);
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

// The first and last bytes of a run go through the held units, and the
// units between them straight out.
size_t expand_units(text_output *out, const char *from, size_t count, char *to)
{
	const char *const end = from + count;
	char *const start = to;
	held_units *const held = &out->held;
	const text_units units = out->units;
	const auto put = [&to, units](const char *unit) { to = put_unit(to, unit, units); };
	while (from < end && (held->count % 2 || end - from < 3))
		hold_byte(held, *from++, units, put);
	if (from < end) {
		// What follows shows a held unit whole.
		if (held->count)
			put(held->bytes);
		held->count = 0;
		const char *const last_unit = end - 2 - (end - from) % 2;
		for (; from < last_unit; from += 2)
			to = put_unit(to, from, units);
		while (from < end)
			hold_byte(held, *from++, units, put);
	}
	return size_t(to - start);
}

char *output_end(output_buffer *out)
{
	return out->bytes + out->start + out->count;
}

} // namespace

void start_text_output(text_output *out, text_units units)
{
	out->units = units;
	out->held.count = 0;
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
	const text_units units = out->units;
	release_held(
		&out->held, units,
		[&to, units](const char *unit) { to = put_unit(to, unit, units); },
		[&to](char byte) { *to++ = byte; });
	return size_t(to - start);
}

void start_output_buffer(output_buffer *out, text_units units, char *bytes, size_t capacity,
			 unsigned long long at, write_all_fn write_all, void *context)
{
	start_text_output(&out->text, units);
	out->bytes = bytes;
	out->capacity = capacity;
	out->at = at;
	out->start = size_t(at % system_page);
	out->count = 0;
	out->write_all = write_all;
	out->context = context;
}

void add_output(output_buffer *out, const char *from, size_t count)
{
	while (count > 0) {
		char *const to = output_end(out);
		const size_t room = size_t(out->bytes + out->capacity - to);
		if (room < expansion_room(1)) {
			write_output(out);
			continue;
		}
		const size_t take = std::min(count, (room - expansion_room(0)) / 2);
		out->count += expand_line_feeds(&out->text, from, take, to);
		from += take;
		count -= take;
	}
}

void write_output(output_buffer *out)
{
	if (out->count)
		out->write_all(out->context, out->bytes + out->start, out->count);
	out->at += out->count;
	out->count = 0;
	out->start = size_t(out->at % system_page);
}

void finish_output_buffer(output_buffer *out)
{
	out->count += finish_output(&out->text, output_end(out));
	write_output(out);
}
