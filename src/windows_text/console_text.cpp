// SPDX-License-Identifier: MIT
// Bytes are taken one at a time: a console shows far fewer characters a
// second than the filter keeps, and the cut characters stay simple.
#include "console_text.h"

#include <cstring>

namespace {

const char16_t carriage_return = 0x0d, line_feed = 0x0a, replacement = 0xfffd;

bool is_high_surrogate(char16_t unit)
{
	return unit >= 0xd800 && unit < 0xdc00;
}

void put(console_text *console, char16_t unit)
{
	if (console->count == console->capacity)
		write_console_text(console);
	console->units[console->count++] = unit;
}

// A unit of the text, with CR before LF.
void put_text_unit(console_text *console, char16_t unit)
{
	if (unit == line_feed)
		put(console, carriage_return);
	put(console, unit);
}

void put_code_point(console_text *console, unsigned long code_point)
{
	if (code_point < 0x10000) {
		put_text_unit(console, char16_t(code_point));
		return;
	}
	code_point -= 0x10000;
	put(console, char16_t(0xd800 + (code_point >> 10)));
	put(console, char16_t(0xdc00 + (code_point & 0x3ff)));
}

// UTF-16: units are known by their place in the text (held_units.h).
void put_whole_unit(console_text *console, const char *unit)
{
	put_text_unit(console, char16_t(unit_at(unit, console->encoding)));
}

void take_utf16(console_text *console, char byte)
{
	hold_byte(&console->held, byte, console->encoding,
		  [console](const char *unit) { put_whole_unit(console, unit); });
}

void finish_utf16(console_text *console)
{
	release_held(
		&console->held, console->encoding,
		[console](const char *unit) { put_whole_unit(console, unit); },
		[console](char) { put(console, replacement); });
}

// The length of the UTF-8 sequence a byte begins, 0 when it begins none.
size_t sequence_length(unsigned char byte)
{
	if (byte >= 0xc2 && byte < 0xe0)
		return 2;
	if (byte >= 0xe0 && byte < 0xf0)
		return 3;
	if (byte >= 0xf0 && byte < 0xf5)
		return 4;
	return 0;
}

// Whether a byte goes on the held sequence: a continuation byte, and after
// the first byte one that makes no overlong form, no surrogate and nothing
// past U+10FFFF.
bool continues(const console_text *console, unsigned char byte)
{
	if ((byte & 0xc0) != 0x80)
		return false;
	if (console->held.count > 1)
		return true;
	switch (static_cast<unsigned char>(console->held.bytes[0])) {
	case 0xe0:
		return byte >= 0xa0;
	case 0xed:
		return byte < 0xa0;
	case 0xf0:
		return byte >= 0x90;
	case 0xf4:
		return byte < 0x90;
	default:
		return true;
	}
}

unsigned long code_point_of(const held_units &held)
{
	static const unsigned char lead_bits[] = {0, 0, 0x1f, 0x0f, 0x07};
	const unsigned char *const bytes = reinterpret_cast<const unsigned char *>(held.bytes);
	unsigned long code_point = bytes[0] & lead_bits[held.count];
	for (size_t i = 1; i < held.count; i++)
		code_point = code_point << 6 | (bytes[i] & 0x3f);
	return code_point;
}

// UTF-8: a sequence cut short, or a byte that begins none, is one U+FFFD.
void take_utf8(console_text *console, unsigned char byte)
{
	held_units *const held = &console->held;
	if (held->count > 0) {
		if (continues(console, byte)) {
			held->bytes[held->count++] = char(byte);
			if (held->count == console->sequence_length) {
				put_code_point(console, code_point_of(*held));
				held->count = 0;
			}
			return;
		}
		put(console, replacement);
		held->count = 0;
	}
	if (byte < 0x80) {
		put_text_unit(console, byte);
		return;
	}
	console->sequence_length = sequence_length(byte);
	if (console->sequence_length == 0) {
		put(console, replacement);
		return;
	}
	held->bytes[0] = char(byte);
	held->count = 1;
}

// Hands the first `count` units to the console's write.
void hand_over(console_text *console, size_t count)
{
	if (count > 0)
		console->write(console->context, console->units, count);
	console->count -= count;
	memmove(console->units, console->units + count, console->count * sizeof(char16_t));
}

} // namespace

void start_console_text(console_text *console, text_units encoding, size_t mark_length,
			char16_t *units, size_t capacity, write_units_fn write, void *context)
{
	console->encoding = encoding;
	console->mark_left = mark_length;
	console->held.count = 0;
	console->units = units;
	console->capacity = capacity;
	console->count = 0;
	console->write = write;
	console->context = context;
}

void add_console_text(console_text *console, const char *from, size_t count)
{
	const unsigned char *byte = reinterpret_cast<const unsigned char *>(from);
	const unsigned char *const end = byte + count;
	for (; byte < end && console->mark_left > 0; byte++)
		console->mark_left--;
	for (; byte < end; byte++) {
		if (console->encoding == byte_units)
			take_utf8(console, *byte);
		else
			take_utf16(console, char(*byte));
	}
}

void write_console_text(console_text *console)
{
	size_t count = console->count;
	if (count > 0 && is_high_surrogate(console->units[count - 1]))
		count--;
	hand_over(console, count);
}

void finish_console_text(console_text *console)
{
	if (console->encoding == byte_units) {
		if (console->held.count > 0)
			put(console, replacement);
		console->held.count = 0;
	} else {
		finish_utf16(console);
	}
	hand_over(console, console->count);
}
