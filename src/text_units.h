// SPDX-License-Identifier: MIT
// What the input's text is made of: bytes, or the 16-bit code units of
// UTF-16 in one byte order or the other.
#ifndef DROPBLANK_TEXT_UNITS_H
#define DROPBLANK_TEXT_UNITS_H

enum text_units { byte_units, utf16le_units, utf16be_units, text_units_count };

#endif
