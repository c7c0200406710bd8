// SPDX-License-Identifier: MIT
// The portable scan path, for any processor: eight bytes at a time in a
// 64-bit integer, compared as bytes or as four 16-bit units.  Each byte's
// answer is found in its top bit, and the eight top bits of a load are
// gathered into the top byte of a product.
//
// The bitmaps are made in memory, for a piece of the block before it is
// scanned.  Each product is stored where its top byte lands on its byte of
// a bitmap, one store in place of the shifts that would move it into a
// register.  The scan reads a bitmap long after its eight stores: read
// right after them, it would wait for them to reach the cache, since no
// single store holds it.
#include "portable_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

namespace {

const uint64_t ones = 0x0101010101010101;
const uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
const uint64_t high_bits = 0x8080808080808080;

// Where the byte order puts a word's top byte first in memory.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const bool top_byte_first = true;
#else
const bool top_byte_first = false;
#endif

// Eight bytes with byte i in bits 8i to 8i + 7, whatever the byte order.
inline uint64_t load_eight(const unsigned char *bytes)
{
	uint64_t word;
	memcpy(&word, bytes, sizeof word);
	return top_byte_first ? __builtin_bswap64(word) : word;
}

// Sets the top bit of each byte of word that differs from the byte `of`,
// whose top bit is clear, and clears every other bit.  Adding 0x7f to the
// low seven bits of a byte carries into its top bit exactly when they are
// not zero, and never out of the byte.  Where no byte has its top bit set,
// the low seven bits are the byte.
template <unsigned char of, bool ascii> inline uint64_t differs_from(uint64_t word)
{
	if (ascii)
		return ((word ^ ones * of) + low_bits) & high_bits;
	return ((((word & low_bits) ^ ones * of) + low_bits) | word) & high_bits;
}

// The same for the four 16-bit units of word, whose bytes are read in
// little-endian order: sets the top bit of each unit that differs from `of`.
template <uint32_t of> inline uint64_t unit_differs_from(uint64_t word)
{
	const uint64_t unit_low_bits = 0x7fff7fff7fff7fff, unit_high_bits = ~unit_low_bits;
	const uint64_t x = word ^ (0x0001000100010001 * of);
	return (((x & unit_low_bits) + unit_low_bits) | x) & unit_high_bits;
}

// The top bits of the first byte of each unit.
const uint64_t first_byte_tops = 0x0080008000800080;

// Gathers the top bits of the eight bytes into the top byte, byte i's as
// bit 56 + i: the multiply moves each by a different amount, and no two of
// its partial products meet on a bit.
inline uint64_t top_bits_to_top_byte(uint64_t tops)
{
	return tops * 0x0002040810204081;
}

// The bitmaps of a piece, where the bytes differ from a line feed and where
// they differ from a space: for each word and for the bytes after the last
// whole word, each bitmap with room beside it for the spill.  One scan runs
// at a time.
const size_t piece_words = 2048;
struct word_bitmaps {
	unsigned char bytes[32];
};
word_bitmaps bitmaps[piece_words + 1];
const unsigned line_feeds_at = top_byte_first ? 0 : 8, spaces_at = line_feeds_at + 16;
const word_bitmaps *next_bitmaps; // those of the scan's next word

// Stores the top byte of `product` as byte `at` of a bitmap.  The product's
// other seven bytes spill onto the bytes before its top byte in memory, or
// after it where the top byte comes first, and the stores that follow cover
// them.  So a bitmap is filled from its last byte to its first, or from
// first to last where the top byte comes first.
inline void store_top_byte(unsigned char *bitmap, unsigned at, uint64_t product)
{
	memcpy(bitmap + at - (top_byte_first ? 0 : 7), &product, sizeof product);
}

// Makes the bitmaps of a word.  Returns nonzero when a byte has its top bit
// set.
template <bool ascii>
__attribute__((always_inline)) inline uint64_t classify_word(const unsigned char *bytes,
							     word_bitmaps *to)
{
	uint64_t tops = 0;
	for (unsigned n = 0; n < 8; n++) {
		const unsigned at = top_byte_first ? n : 7 - n;
		const uint64_t word = load_eight(bytes + 8 * at);
		tops |= word;
		store_top_byte(to->bytes + line_feeds_at, at,
			       top_bits_to_top_byte(differs_from<'\n', ascii>(word)));
		store_top_byte(to->bytes + spaces_at, at,
			       top_bits_to_top_byte(differs_from<' ', ascii>(word)));
	}
	return tops & high_bits;
}

__attribute__((noinline)) void classify_not_ascii(const unsigned char *bytes, word_bitmaps *to)
{
	classify_word<false>(bytes, to);
}

// Makes the bitmaps of a word of 16-bit units.  A line-feed unit is a line
// feed in its second byte and a space in its first.
template <class text>
__attribute__((always_inline)) inline void classify_units(const unsigned char *bytes,
							  word_bitmaps *to)
{
	for (unsigned n = 0; n < 8; n++) {
		const unsigned at = top_byte_first ? n : 7 - n;
		const uint64_t word = load_eight(bytes + 8 * at);
		const uint64_t not_line_feed = unit_differs_from<text::line_feed>(word);
		const uint64_t not_space = unit_differs_from<text::space>(word);
		store_top_byte(to->bytes + line_feeds_at, at,
			       top_bits_to_top_byte(not_line_feed | first_byte_tops));
		store_top_byte(to->bytes + spaces_at, at,
			       top_bits_to_top_byte(not_space | (not_space & not_line_feed) >> 8));
	}
}

// Text is mostly ASCII: the bytes are taken to be so, and classified again
// the longer way when one is not.
template <class text>
__attribute__((always_inline)) inline void classify_scalar(const unsigned char *bytes,
							   word_bitmaps *to)
{
	if constexpr (text::unit == 2)
		classify_units<text>(bytes, to);
	else if (__builtin_expect(classify_word<true>(bytes, to) != 0, 0))
		classify_not_ascii(bytes, to);
}

struct scalar_ops : portable_ops {
	static constexpr bool classifies_ahead = true;

	// The tail is padded with zero bytes, which are neither line feeds nor
	// spaces.
	template <class text>
	static const unsigned char *classify_ahead(const unsigned char *word,
						   const unsigned char *last_word, size_t tail)
	{
		const unsigned char *end = size_t(last_word - word) / 64 > piece_words
						   ? word + 64 * piece_words
						   : last_word;
		word_bitmaps *to = bitmaps;
		for (const unsigned char *at = word; at != end; at += 64)
			classify_scalar<text>(at, to++);
		if (end == last_word) {
			unsigned char padded[64] = {0};
			memcpy(padded, last_word, tail);
			classify_scalar<text>(padded, to);
		}
		next_bitmaps = bitmaps;
		return end;
	}

	// Gives the bitmaps of the scan's next word.
	template <class text>
	__attribute__((always_inline)) static void classify(const unsigned char *,
							    uint64_t &line_feeds, uint64_t &spaces)
	{
		line_feeds = ~load_eight(next_bitmaps->bytes + line_feeds_at);
		spaces = ~load_eight(next_bitmaps->bytes + spaces_at);
		next_bitmaps++;
	}
};

template <class text>
void scan_with_scalar(line_filter *f, const char *block, size_t size, kept_sink *sink)
{
	scan_block<scalar_ops, text>(f, block, size, sink);
}

} // namespace

extern const path_scans scalar_scans = {{scan_with_scalar<byte_text>,
					 scan_with_scalar<utf16le_text>,
					 scan_with_scalar<utf16be_text>}};
