// SPDX-License-Identifier: MIT
#include "text_mark.h"

#include <cstring>

namespace {

// No mark begins another, so the order of the entries does not matter.
const text_mark marks[] = {
	{utf16le_units, "\xff\xfe", 2},
	{utf16be_units, "\xfe\xff", 2},
	{byte_units, "\xef\xbb\xbf", 3},
};

} // namespace

bool mark_decided(const char *bytes, size_t count)
{
	// With no bytes yet, the compare of zero bytes matches, so an empty start is undecided; EF BB
	// waits too, EF 41 does not.
	for (const text_mark &mark : marks)
		if (count < mark.length && memcmp(bytes, mark.bytes, count) == 0)
			return false;
	return true;
}

text_mark mark_of(const char *bytes, size_t count)
{
	for (const text_mark &mark : marks)
		if (count >= mark.length && memcmp(bytes, mark.bytes, mark.length) == 0)
			return mark;
	return {byte_units, "", 0};
}

text_start read_text_start(char *block, size_t size, bool carries_marks, read_fn read,
			   void *context)
{
	size_t count = 0;
	long got;
	do {
		got = read(context, block + count, size - count);
		if (got > 0)
			count += size_t(got);
	} while (got > 0 && carries_marks && !mark_decided(block, count));
	// A count of 0 is too short for each mark, so no mark is found and nothing is cut.
	const text_mark mark = mark_of(block, carries_marks ? count : 0);
	// The ranges may overlap, hence memmove: EF BB BF 61 leaves 61 and a count of 1.
	memmove(block, block + mark.length, count - mark.length);
	return {mark, count - mark.length, got};
}
