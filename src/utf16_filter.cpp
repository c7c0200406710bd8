// SPDX-License-Identifier: MIT
// The scan of UTF-16 units.  Kept lines are found a line at a time: the
// leading spaces of a line, up to the window, and the rest of the line, up to
// its line feed, are passed over eight units at a time.
// Blank lines are the gaps between the kept runs, which are passed on where
// they lie in the block; leading spaces still undecided at the end of a
// block are held back and, when their line is kept, written from a constant
// string of spaces, as the byte scan does.
#include "utf16_filter.h"
#include "keep_run.h"
#include "line_filter.h"

#include <algorithm>
#include <cstring>

namespace {

// blank_window spaces, or one line feed, in one byte order.
template <char first, char second, unsigned count> struct unit_text {
	char bytes[2 * count];
	constexpr unit_text() : bytes()
	{
		for (unsigned i = 0; i < count; i++) {
			bytes[2 * i] = first;
			bytes[2 * i + 1] = second;
		}
	}
};
constexpr unit_text<' ', '\0', blank_window> spaces_le;
constexpr unit_text<'\0', ' ', blank_window> spaces_be;
constexpr unit_text<'\n', '\0', 1> line_end_le;
constexpr unit_text<'\0', '\n', 1> line_end_be;

inline uint16_t unit_at(const char *at)
{
	uint16_t unit;
	memcpy(&unit, at, 2);
	return unit;
}

// Eight units at a time, as the compiler's vectors have them: SSE2 or NEON
// where there is one, plain words elsewhere.
typedef uint16_t eight_units __attribute__((vector_size(16)));

// The offset in bytes of the first unit that is all ones among four in a
// 64-bit word, read from memory.
inline unsigned first_unit_set(uint64_t units)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	return __builtin_ctzll(units) / 8;
#else
	return __builtin_clzll(units) / 8;
#endif
}

// The scan of a run of whole units, from `at` to `end`, in the filter's
// state.
struct unit_scanner {
	const unit_order order;
	const eight_units eight_spaces;
	const eight_units eight_line_feeds;
	kept_sink *sink;
	const char *end;
	const char *at;         // the next unit to look at
	const char *emit_from;  // the first byte not yet passed on nor dropped
	const char *line_start; // where the current line began, or the run's start
	utf16_line line;
	unsigned spaces; // the current line's leading spaces, while they lead it
	unsigned held;   // of them, those before this run, not passed on

	// Passes on the units from `from` up to `to`, both in this run.
	void keep_range(const char *from, const char *to)
	{
		keep_run(sink, from, size_t(to - from), end);
	}

	// The first unit from `from` on, short of `stop`, that is the unit of
	// which `eight` holds eight copies (when `same`) or is another one (when
	// not); or `stop`.
	template <bool same>
	const char *find_unit(const char *from, const char *stop, eight_units eight) const
	{
		for (; stop - from >= 16; from += 16) {
			eight_units units;
			memcpy(&units, from, 16);
			const eight_units found = same ? units == eight : units != eight;
			uint64_t halves[2];
			memcpy(halves, &found, 16);
			if (halves[0])
				return from + first_unit_set(halves[0]);
			if (halves[1])
				return from + 8 + first_unit_set(halves[1]);
		}
		while (from != stop && (unit_at(from) == eight[0]) != same)
			from += 2;
		return from;
	}

	// Looks at the current line's leading spaces, up to the window: false
	// when they run to the end of the units short of it, still undecided.
	bool skip_leading_spaces()
	{
		// Most lines begin with no space at all.
		if (at != end && unit_at(at) != order.space)
			return true;
		const size_t room = std::min(size_t(end - at) / 2, size_t(blank_window - spaces));
		const char *past = find_unit<false>(at, at + 2 * room, eight_spaces);
		spaces += unsigned(past - at) / 2;
		at = past;
		return at != end || spaces == blank_window;
	}

	void start_line(const char *from)
	{
		at = line_start = from;
		line = in_leading_spaces;
		spaces = 0;
	}

	// The line's first units decide it.  A kept line that began in an
	// earlier run gets its held-back spaces first.  A blank one ends the
	// kept run before it; one of spaces alone ends here, at its line feed.
	void judge_line()
	{
		const bool ends_here = spaces < blank_window && unit_at(at) == order.line_feed;
		if (spaces < blank_window && !ends_here) {
			if (held)
				keep_text(sink, order.spaces, 2 * size_t(held));
			line = keeping_line;
		} else {
			keep_range(emit_from, line_start);
			line = dropping_line;
		}
		held = 0;
		if (ends_here) {
			emit_from = at + 2;
			start_line(emit_from);
		}
	}

	// Goes past the current line's line feed: false when there is none
	// before the end of the units.
	bool end_line()
	{
		const char *line_feed = find_unit<true>(at, end, eight_line_feeds);
		if (line_feed == end)
			return false;
		if (line == dropping_line)
			emit_from = line_feed + 2;
		start_line(line_feed + 2);
		return true;
	}

	void scan()
	{
		do {
			if (line == in_leading_spaces) {
				if (!skip_leading_spaces())
					break;
				judge_line();
			}
		} while (line == in_leading_spaces || end_line());
		// What is left of a kept line is passed on; leading spaces still
		// undecided are held back.
		if (line == keeping_line)
			keep_range(emit_from, end);
		else if (line == in_leading_spaces)
			keep_range(emit_from, line_start);
	}
};

void scan_units(utf16_filter *f, const char *from, const char *end, kept_sink *sink)
{
	const unsigned held = f->line == in_leading_spaces ? f->leading_spaces : 0;
	const eight_units spaces = eight_units{} + f->order.space;
	const eight_units line_feeds = eight_units{} + f->order.line_feed;
	unit_scanner s = {f->order, spaces,  line_feeds,        sink, end, from, from,
			  from,     f->line, f->leading_spaces, held};
	s.scan();
	f->line = s.line;
	f->leading_spaces = s.spaces;
}

} // namespace

void utf16_init(utf16_filter *filter, text_units units)
{
	const bool big_endian = units == utf16be_units;
	unit_order &order = filter->order;
	order.spaces = big_endian ? spaces_be.bytes : spaces_le.bytes;
	order.line_end = big_endian ? line_end_be.bytes : line_end_le.bytes;
	order.space = unit_at(order.spaces);
	order.line_feed = unit_at(order.line_end);
	filter->line = in_leading_spaces;
	filter->leading_spaces = 0;
	filter->split.held = false;
}

void utf16_block(utf16_filter *filter, const char *block, size_t size, kept_sink *sink)
{
	split_unit &split = filter->split;
	if (split.held && size) {
		split.joined[0] = split.first;
		split.joined[1] = *block++;
		size--;
		split.held = false;
		scan_units(filter, split.joined, split.joined + 2, sink);
	}
	const size_t whole = size & ~size_t(1);
	scan_units(filter, block, block + whole, sink);
	if (size != whole) {
		split.first = block[whole];
		split.held = true;
	}
	empty_sink(sink);
}

void utf16_finish(utf16_filter *filter, kept_sink *sink)
{
	const unit_order &order = filter->order;
	if (filter->split.held && filter->line != dropping_line) {
		// The odd byte is the last line's last character, and no space.
		if (filter->line == in_leading_spaces)
			keep_text(sink, order.spaces, 2 * size_t(filter->leading_spaces));
		keep_text(sink, &filter->split.first, 1);
		filter->line = keeping_line;
	}
	if (filter->line == keeping_line)
		keep_text(sink, order.line_end, 2);
	filter->line = in_leading_spaces;
	filter->leading_spaces = 0;
	filter->split.held = false;
	empty_sink(sink);
}
