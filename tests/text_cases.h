// SPDX-License-Identifier: MIT
// What the tests of text after a byte-order mark share: the marks, UTF-16
// text in either byte order, and the check that the model and the line
// logic agree on a case.
#ifndef DROPBLANK_TESTS_TEXT_CASES_H
#define DROPBLANK_TESTS_TEXT_CASES_H

#include "model.h"

#include <gtest/gtest.h>

inline const std::string le_mark = "\xff\xfe", be_mark = "\xfe\xff", utf8_mark = "\xef\xbb\xbf";

// UTF-16 text in one byte order.
inline std::string utf16(const std::u16string &text, bool big_endian)
{
	std::string bytes;
	for (char16_t unit : text) {
		const char high = char(unit >> 8), low = char(unit & 0xff);
		bytes += big_endian ? high : low;
		bytes += big_endian ? low : high;
	}
	return bytes;
}

inline std::u16string spaces(size_t n)
{
	return std::u16string(n, u' ');
}

// The byte tables' sizes, and sizes about two words and about the window of
// 70 two-byte units: with the two bytes of a mark before the first block,
// an odd size ends a block inside a unit.
inline const size_t block_sizes[] = {1,   2,   3,   5,   7,   63,  64,  65,
				     127, 128, 129, 139, 140, 141, 200, 1 << 20};

// The model and the line logic at every block size and on every path both
// give `expected`.
inline void expect_filtered(const std::string &input, const std::string &expected,
			    const std::string &what)
{
	EXPECT_EQ(text_model(input), expected) << what << ": the model";
	for (scan_path path : available_paths())
		for (size_t size : block_sizes)
			EXPECT_EQ(filter_text(input, path, [&] { return size; }).bytes, expected)
				<< what << ", " << scan_path_name(path) << " path, blocks of "
				<< size;
}

#endif
