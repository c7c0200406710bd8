// SPDX-License-Identifier: MIT
// The rule, written as plainly as it can be, and a driver that feeds the
// line logic in blocks: what the tests and the fuzzer compare.
#ifndef DROPBLANK_TESTS_MODEL_H
#define DROPBLANK_TESTS_MODEL_H

#include "gather_write.h"
#include "line_filter.h"
#include "scan_paths.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string model(const std::string &input)
{
	std::string out;
	size_t start = 0;
	while (start < input.size()) {
		size_t end = input.find('\n', start);
		if (end == std::string::npos)
			end = input.size();
		size_t window = std::min<size_t>(end - start, blank_window);
		bool blank = input.find_first_not_of(' ', start) >= start + window;
		if (!blank)
			out.append(input, start, end - start).push_back('\n');
		start = end + 1;
	}
	return out;
}

struct filtered {
	std::string bytes;
	size_t spans = 0;
	size_t write_limit = size_t(-1); // most bytes one write call takes
};

// A write call that takes at most write_limit bytes of what it is given.
inline long write_in_part(void *context, const kept_span *spans, int count)
{
	auto *out = static_cast<filtered *>(context);
	size_t room = out->write_limit;
	for (int i = 0; i < count && room; i++) {
		size_t n = std::min(room, spans[i].count);
		out->bytes.append(spans[i].bytes, n);
		room -= n;
	}
	return long(out->write_limit - room);
}

inline void collect(kept_sink *sink)
{
	auto *out = static_cast<filtered *>(sink->context);
	out->spans += sink->count;
	if (write_gathered(sink->spans, sink->count, write_in_part, out) != 0)
		abort();
}

// Feeds the input in blocks whose sizes come from next_size, each block in a
// buffer of its own that is spoilt once filtered, so that a span kept past
// its block shows in the output.  The kept runs are written out through a
// write call that takes at most write_limit bytes at a time.
template <class NextSize>
filtered filter(const std::string &input, scan_path path, NextSize next_size,
		size_t write_limit = size_t(-1))
{
	filtered out;
	out.write_limit = write_limit;
	static kept_sink sink;
	sink.count = 0;
	sink.copied_count = 0;
	sink.flush = collect;
	sink.context = &out;
	line_filter f;
	filter_init(&f, scan_of(path));
	for (size_t at = 0; at < input.size();) {
		size_t size = std::min(next_size(), input.size() - at);
		std::vector<char> block(input.begin() + at, input.begin() + at + size);
		filter_block(&f, block.data(), size, &sink);
		std::fill(block.begin(), block.end(), '#');
		at += size;
	}
	filter_finish(&f, &sink);
	return out;
}

inline std::vector<scan_path> available_paths()
{
	std::vector<scan_path> found;
	for (int p = 0; p < scan_path_count; p++)
		if (scan_path_available(scan_path(p)))
			found.push_back(scan_path(p));
	return found;
}

#endif
