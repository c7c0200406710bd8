// SPDX-License-Identifier: MIT
// What the input's text is made of: bytes, or the 16-bit code units of
// UTF-16 in one byte order or the other.
#ifndef DROPBLANK_TEXT_UNITS_H
#define DROPBLANK_TEXT_UNITS_H

enum text_units { byte_units, utf16le_units, utf16be_units, text_units_count };

// The unit that begins at `at`.
inline unsigned unit_at(const char *at, text_units units)
{
	const unsigned char *byte = reinterpret_cast<const unsigned char *>(at);
	if (units == utf16le_units)
		return byte[0] | unsigned(byte[1]) << 8;
	if (units == utf16be_units)
		return unsigned(byte[0]) << 8 | byte[1];
	return byte[0];
}

#endif
