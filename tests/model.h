// SPDX-License-Identifier: MIT
// The rule, written as plainly as it can be, and a driver that feeds the
// line logic in blocks: what the tests and the fuzzer compare.
#ifndef DROPBLANK_TESTS_MODEL_H
#define DROPBLANK_TESTS_MODEL_H

#include "scan/line_filter.h"
#include "scan/scan_paths.h"
#include "scan/text_filter.h"
#include "sink/gather_write.h"

#include <algorithm>
#include <cstdlib>
#include <random>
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

// The rule for UTF-16 text after its mark: the same as model()'s, on
// two-byte units in the given order.  An odd byte at the end is a character
// of the last line that is no space.
inline std::string utf16_model(const std::string &text, bool big_endian)
{
	const std::string line_feed(big_endian ? "\0\n" : "\n\0", 2);
	const std::string space(big_endian ? "\0 " : " \0", 2);
	std::string out;
	for (size_t start = 0; start < text.size();) {
		size_t end = start;
		while (end + 1 < text.size() && text.compare(end, 2, line_feed) != 0)
			end += 2;
		if (end + 1 >= text.size())
			end = text.size();
		bool blank = true;
		for (size_t at = start; at < std::min(end, start + 2 * blank_window); at += 2)
			blank = blank && text.compare(at, 2, space) == 0;
		if (!blank)
			out.append(text, start, end - start).append(line_feed);
		start = end + 2;
	}
	return out;
}

// The whole input, mark included: a mark at the very start is written as it
// came, and names the rule for the rest.
inline std::string text_model(const std::string &input)
{
	const std::string two = input.substr(0, 2), three = input.substr(0, 3);
	if (two == "\xff\xfe" || two == "\xfe\xff")
		return two + utf16_model(input.substr(2), two == "\xfe\xff");
	if (three == "\xef\xbb\xbf")
		return three + model(input.substr(3));
	return model(input);
}

// A sink that writes into `out` through write_in_part.
inline kept_sink *sink_into(filtered *out)
{
	static kept_sink sink;
	sink.count = 0;
	sink.copied_count = 0;
	sink.write = collect;
	sink.context = out;
	return &sink;
}

// Hands `take` the input from `at` on in blocks whose sizes come from
// next_size, each block in a buffer of its own, with the room before it that
// text_filter_block asks for, that is spoilt once taken, so that a span kept
// past its block shows in the output.
template <class NextSize, class Take>
void in_blocks(const std::string &input, size_t at, NextSize next_size, Take take)
{
	while (at < input.size()) {
		size_t size = std::min({next_size(), input.size() - at, largest_block});
		std::vector<char> block(cut_unit_room, '#');
		block.insert(block.end(), input.begin() + at, input.begin() + at + size);
		take(block.data() + cut_unit_room, size);
		std::fill(block.begin(), block.end(), '#');
		at += size;
	}
}

// Feeds the input to the byte line logic in blocks (see in_blocks).  The
// kept runs are written out through a write call that takes at most
// write_limit bytes at a time.
template <class NextSize>
filtered filter(const std::string &input, scan_path path, NextSize next_size,
		size_t write_limit = size_t(-1))
{
	filtered out;
	out.write_limit = write_limit;
	kept_sink *sink = sink_into(&out);
	line_filter f;
	filter_init(&f, scan_of(path, byte_units), byte_units);
	in_blocks(input, 0, next_size,
		  [&](const char *block, size_t size) { filter_block(&f, block, size, sink); });
	filter_finish(&f, nullptr, 0, sink);
	return out;
}

// The input as reads give it: each read takes the next of next_size bytes.
template <class NextSize> struct input_reads {
	const std::string *input;
	size_t at;
	NextSize next_size;

	static long read(void *context, char *to, size_t size)
	{
		auto *in = static_cast<input_reads *>(context);
		size = std::min({size, in->next_size(), in->input->size() - in->at});
		std::copy_n(in->input->begin() + in->at, size, to);
		in->at += size;
		return long(size);
	}
};

// Feeds the whole input, mark included, as the program reads it: its start
// through read_text_start, into a block with the room before it that
// text_filter_block asks for, and what follows in blocks (see in_blocks).
template <class NextSize>
filtered filter_text(const std::string &input, scan_path path, NextSize next_size,
		     size_t write_limit = size_t(-1))
{
	filtered out;
	out.write_limit = write_limit;
	kept_sink *sink = sink_into(&out);
	input_reads<NextSize> reads = {&input, 0, next_size};
	const size_t first_size = std::min(input.size() + 1, largest_block);
	std::vector<char> first(cut_unit_room + first_size, '#');
	char *const block = first.data() + cut_unit_room;
	const text_start start =
		read_text_start(block, first_size, true, input_reads<NextSize>::read, &reads);
	text_filter f;
	text_filter_init(&f, start.mark, path, sink);
	text_filter_block(&f, block, start.count, sink);
	std::fill(first.begin(), first.end(), '#');
	in_blocks(input, reads.at, next_size,
		  [&](char *block, size_t size) { text_filter_block(&f, block, size, sink); });
	text_filter_finish(&f, sink);
	return out;
}

// Tests that count the spans of an input given as one block skip it where it
// is more than a block may be: in the build whose places wrap within
// kilobytes (places.h).
inline bool fits_one_block(const std::string &input)
{
	return input.size() <= largest_block;
}

inline std::vector<scan_path> available_paths()
{
	std::vector<scan_path> found;
	for (int p = 0; p < scan_path_count; p++)
		if (scan_path_available(scan_path(p)))
			found.push_back(scan_path(p));
	return found;
}

// Filters the input on every path, in blocks of random sizes up to a random
// largest and through writes of a random limit: as the program reads it,
// mark and all (filter_text), when as_text, else to the byte line logic
// (filter).  Hands check what each path gave and how it was fed.
template <class Check>
void filter_in_random_pieces(const std::string &input, bool as_text, std::mt19937 &rng, Check check)
{
	for (scan_path path : available_paths()) {
		const size_t largest = 1 + rng() % (rng() % 4 == 0 ? 4 : 300);
		std::mt19937 sizes(rng());
		const size_t write_limit = rng() % 3 ? size_t(-1) : 1 + rng() % 300;
		const auto next_size = [&] { return 1 + sizes() % largest; };
		const filtered got = as_text ? filter_text(input, path, next_size, write_limit)
					     : filter(input, path, next_size, write_limit);
		const std::string writes = write_limit == size_t(-1)
						   ? "whole writes"
						   : "writes up to " + std::to_string(write_limit);
		check(got.bytes, std::string(scan_path_name(path)) + " path, blocks up to " +
					 std::to_string(largest) + ", " + writes + ", input of " +
					 std::to_string(input.size()) + " bytes");
	}
}

#endif
