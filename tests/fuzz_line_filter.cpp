// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through the line logic, in blocks of
// varying size, on every scan path, written out through writes that may
// take only part of what they are given, against the plain model.  The
// first byte of an input chooses the block sizes and the writes; the rest
// is the input, whose first bytes route it as the program's do: a text that
// begins with a byte-order mark is UTF-16 or UTF-8 after it.
#include "model.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	const unsigned choice = data[0];
	const std::string input(reinterpret_cast<const char *>(data + 1), size - 1);
	const std::string expected = text_model(input);
	// Blocks of one to three bytes, or of up to a few hundred.
	const size_t largest = choice % 4 == 0 ? 3 : 1 + choice * 3;
	// Writes unlimited, of one byte, or of a few hundred.
	const unsigned writes = choice >> 6;
	const size_t write_limit = writes == 0 ? size_t(-1) : writes == 1 ? 1 : writes * 90;
	for (scan_path path : available_paths()) {
		uint32_t state = choice + 1;
		auto next_size = [&] {
			state = state * 1103515245u + 12345u;
			return 1 + (state >> 16) % largest;
		};
		filtered got = filter_text(input, path, next_size, write_limit);
		if (got.bytes != expected)
			abort();
	}
	return 0;
}
