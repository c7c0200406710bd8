// SPDX-License-Identifier: MIT
// The portable scan path: plain byte compares, for any processor.
#include "scan_block.h"

namespace {

void classify_scalar(const unsigned char *bytes, uint64_t &line_feeds, uint64_t &spaces)
{
	uint64_t lf = 0, sp = 0;
	for (unsigned i = 0; i < 64; i++) {
		lf |= uint64_t(bytes[i] == '\n') << i;
		sp |= uint64_t(bytes[i] == ' ') << i;
	}
	line_feeds = lf;
	spaces = sp;
}

} // namespace

void scan_with_scalar(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<classify_scalar>(f, block, size, sink);
}
