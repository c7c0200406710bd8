// SPDX-License-Identifier: MIT
#include "text_mark.h"

#include <cstring>

namespace {

const text_mark marks[] = {
	{utf16le_units, "\xff\xfe", 2},
	{utf16be_units, "\xfe\xff", 2},
	{byte_units, "\xef\xbb\xbf", 3},
};

} // namespace

bool mark_decided(const char *bytes, size_t count)
{
	// FE alone is still undecided, as it may begin FE FF; FE 41 differs from each mark and
	// decides.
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
	// EF BB with nothing after it ends here, and the zero length leaves both bytes as text.
	return {byte_units, "", 0};
}
