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

char16_t unit_of(const console_text *console, const unsigned char *bytes)
{
	if (console->encoding == console_utf16le)
		return char16_t(bytes[0] | bytes[1] << 8);
	return char16_t(bytes[0] << 8 | bytes[1]);
}

// UTF-16: units are known by their place in the text.  A unit whose second
// byte could begin an LF unit (0A in UTF-16LE, 00 in UTF-16BE) is held with
// what follows it until that shows it to be a unit: at the end, it may be
// the text's lone last byte and the first of its line's LF unit.
bool may_hide_line_feed(const console_text *console, const unsigned char *unit)
{
	return unit[1] == (console->encoding == console_utf16le ? 0x0a : 0x00);
}

void take_utf16(console_text *console, unsigned char byte)
{
	unsigned char *const held_bytes = console->held_bytes;
	held_bytes[console->held++] = byte;
	if (console->held == 4) {
		put_text_unit(console, unit_of(console, held_bytes));
		memmove(held_bytes, held_bytes + 2, 2);
		console->held = 2;
	}
	if (console->held == 2 && !may_hide_line_feed(console, held_bytes)) {
		put_text_unit(console, unit_of(console, held_bytes));
		console->held = 0;
	}
}

void finish_utf16(console_text *console)
{
	const unsigned char *const held_bytes = console->held_bytes;
	if (console->held == 3 && unit_of(console, held_bytes + 1) == line_feed) {
		put(console, replacement);
		put_text_unit(console, line_feed);
		return;
	}
	if (console->held >= 2)
		put_text_unit(console, unit_of(console, held_bytes));
	if (console->held % 2)
		put(console, replacement);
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
	if (console->held > 1)
		return true;
	switch (console->held_bytes[0]) {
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

unsigned long code_point_of(const unsigned char *bytes, size_t length)
{
	static const unsigned char lead_bits[] = {0, 0, 0x1f, 0x0f, 0x07};
	unsigned long code_point = bytes[0] & lead_bits[length];
	for (size_t i = 1; i < length; i++)
		code_point = code_point << 6 | (bytes[i] & 0x3f);
	return code_point;
}

// UTF-8: a sequence cut short, or a byte that begins none, is one U+FFFD.
void take_utf8(console_text *console, unsigned char byte)
{
	if (console->held > 0) {
		if (continues(console, byte)) {
			console->held_bytes[console->held++] = byte;
			if (console->held == console->sequence_length) {
				put_code_point(console,
					       code_point_of(console->held_bytes, console->held));
				console->held = 0;
			}
			return;
		}
		put(console, replacement);
		console->held = 0;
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
	console->held_bytes[0] = byte;
	console->held = 1;
}

void write_units(console_text *console, size_t count)
{
	if (count > 0)
		console->write(console->context, console->units, count);
	console->count -= count;
	memmove(console->units, console->units + count, console->count * sizeof(char16_t));
}

} // namespace

void start_console_text(console_text *console, console_encoding encoding, size_t mark_length,
			char16_t *units, size_t capacity, write_units_fn write, void *context)
{
	console->encoding = encoding;
	console->mark_left = mark_length;
	console->held = 0;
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
		if (console->encoding == console_utf8)
			take_utf8(console, *byte);
		else
			take_utf16(console, *byte);
	}
}

void write_console_text(console_text *console)
{
	size_t count = console->count;
	if (count > 0 && is_high_surrogate(console->units[count - 1]))
		count--;
	write_units(console, count);
}

void finish_console_text(console_text *console)
{
	if (console->encoding == console_utf8) {
		if (console->held > 0)
			put(console, replacement);
	} else {
		finish_utf16(console);
	}
	console->held = 0;
	write_units(console, console->count);
}
