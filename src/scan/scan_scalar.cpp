// SPDX-License-Identifier: MIT
// The portable scan path, for any processor: eight bytes at a time, in a
// 64-bit integer or two 32-bit ones as the machine's word is.  Each byte's
// answer is found in its top bit, and the eight top bits are gathered into
// the top byte of a product.  Text in
// 16-bit units is compared a byte at a time too, each byte with its place's
// byte of a line feed or a space; a unit is one where both its bytes are.
//
// The bitmaps are made in memory, for a stretch of the block before it is
// scanned.  Each product is stored where its top byte lands on its byte of
// a bitmap, one store in place of the shifts that would move it into a
// register.  The scan reads a bitmap long after its eight stores: read
// right after them, it would wait for them to reach the cache, since no
// single store holds it.
#include "default_ops.h"
#include "scan_block.h"
#include "scan_entry_points.h"

namespace {

const machine_word low_bits = each_byte<machine_word>(0x7f);
const machine_word high_bits = each_byte<machine_word>(0x80);
const machine_word low_ones = each_byte<machine_word>(0x01);

// Where the byte order puts a word's top byte first in memory.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const bool top_byte_first = true;
#else
const bool top_byte_first = false;
#endif

// A machine word's bytes with byte i in bits 8i to 8i + 7, whatever the
// byte order.
inline machine_word load_word(const unsigned char *bytes)
{
	machine_word word;
	memcpy(&word, bytes, sizeof word);
	if constexpr (sizeof word == 4)
		return top_byte_first ? __builtin_bswap32(word) : word;
	else
		return top_byte_first ? __builtin_bswap64(word) : word;
}

// Eight bytes of input in machine words: one of 64 bits or two of 32.
struct eight_bytes {
	static constexpr unsigned count = 8 / sizeof(machine_word);
	machine_word words[count];
	explicit eight_bytes(const unsigned char *bytes)
	{
		for (unsigned i = 0; i < count; i++)
			words[i] = load_word(bytes + i * sizeof(machine_word));
	}
};

// Eight bytes of a text's units, each unit being `unit` read as load_eight
// reads its bytes: 0x0a0a0a0a0a0a0a0a for bytes, 0x000a000a000a000a for
// UTF-16LE.
template <class text> constexpr machine_word eight_bytes_of(uint32_t unit)
{
	machine_word bytes = 0;
	for (unsigned at = 0; at < 8 * sizeof bytes; at += 8 * text::unit)
		bytes |= machine_word(unit) << at;
	return bytes;
}

// Sets the top bit of each byte of word that matches its byte in `pattern`,
// whose top bits are clear, and clears every other bit.  Xored with the
// pattern's byte, a byte's low seven bits are zero where they match; xored
// with 0x7f as well, they are 0x7f less that, so adding one carries into the
// top bit exactly where they match, and never out of the byte.  The bitmaps
// come out as the scan takes them, with no step to invert them.  Where no
// byte has its top bit set, the low seven bits are the byte; a byte whose
// top bit is set matches none.
template <machine_word pattern, bool ascii> inline machine_word matches(machine_word word)
{
	if (ascii)
		return ((word ^ (pattern ^ low_bits)) + low_ones) & high_bits;
	return ((((word & low_bits) ^ (pattern ^ low_bits)) + low_ones) & ~word) & high_bits;
}

// Gathers the top bits of eight bytes into the top byte of a machine word,
// byte i's as its bit i: the multiply moves each by a different amount, and
// no two of its partial products meet on a bit.  In 32 bits the first four
// bytes' top bits are moved down by four first, between the other four's.
inline machine_word top_bits_to_top_byte(const machine_word tops[eight_bytes::count])
{
	if constexpr (eight_bytes::count == 1)
		return tops[0] * 0x0002040810204081;
	else
		return ((tops[0] >> 4) | tops[1]) * 0x00204081;
}

// Where eight bytes match their byte in `pattern`, gathered into the top
// byte.
template <machine_word pattern, bool ascii>
inline machine_word where_matches(const eight_bytes &eight)
{
	machine_word tops[eight_bytes::count];
	for (unsigned i = 0; i < eight_bytes::count; i++)
		tops[i] = matches<pattern, ascii>(eight.words[i]);
	return top_bits_to_top_byte(tops);
}

// The bitmaps of a stretch, where the bytes match their byte of a line feed
// and where they match their byte of a space: for each word and for the
// bytes after the block's last whole word, each with room beside it for the
// spill.  A word's bitmaps take as many bytes as the word, so that they
// lie as far from a word's place as the stretch's from its first word,
// and a word's place finds them with one add.  One scan runs at a time.
const size_t stretch_words = 2048 * 32 / bits_of<machine_word>;
struct word_bitmaps {
	unsigned char bytes[bits_of<machine_word>];
};
static_assert(sizeof(word_bitmaps) >= 32, "room for both bitmaps and the spill");
word_bitmaps bitmaps[stretch_words + 1];
const unsigned line_feeds_at = top_byte_first ? 0 : 8, spaces_at = line_feeds_at + 16;
place bitmaps_less_stretch; // the place of the bitmaps less that of the stretch's first word

// Stores the top byte of `product` as byte `at` of a bitmap.  The product's
// other bytes spill onto the bytes before its top byte in memory, or
// after it where the top byte comes first, and the stores that follow cover
// them.  So a bitmap is filled from its last byte to its first, or from
// first to last where the top byte comes first.
inline void store_top_byte(unsigned char *bitmap, unsigned at, machine_word product)
{
	memcpy(bitmap + at - (top_byte_first ? 0 : sizeof product - 1), &product, sizeof product);
}

// Makes the bitmaps of a word, each byte of each from eight bytes of input.
// Returns nonzero when a byte has its top bit set.
template <class text, bool ascii>
__attribute__((always_inline)) inline machine_word classify_word(const unsigned char *bytes,
								 word_bitmaps *to)
{
	machine_word tops = 0;
	for (unsigned n = 0; n < sizeof(machine_word); n++) {
		const unsigned at = top_byte_first ? n : sizeof(machine_word) - 1 - n;
		const eight_bytes eight(bytes + 8 * at);
		for (machine_word word : eight.words)
			tops |= word;
		store_top_byte(to->bytes + line_feeds_at, at,
			       where_matches<eight_bytes_of<text>(text::line_feed), ascii>(eight));
		store_top_byte(to->bytes + spaces_at, at,
			       where_matches<eight_bytes_of<text>(text::space), ascii>(eight));
	}
	return tops & high_bits;
}

template <class text>
__attribute__((noinline)) void classify_not_ascii(const unsigned char *bytes, word_bitmaps *to)
{
	classify_word<text, false>(bytes, to);
}

// Text is mostly ASCII: the bytes are taken to be so, and classified again
// the longer way when one is not.
template <class text>
__attribute__((always_inline)) inline void classify_scalar(const unsigned char *bytes,
							   word_bitmaps *to)
{
	if (__builtin_expect(classify_word<text, true>(bytes, to) != 0, 0))
		classify_not_ascii<text>(bytes, to);
}

// From a bitmap of the bytes that match their byte of a unit, both bits of
// each unit whose two bytes match: units_matched(0b01110) == 0b01100.
inline machine_word units_matched(machine_word bytes)
{
	const machine_word first_bytes = each_byte<machine_word>(0x55);
	const machine_word units = bytes & bytes >> 1 & first_bytes;
	return units | units << 1;
}

struct scalar_ops : default_ops {
	// The bitmaps of a stretch of the block's words, and of the bytes after
	// them padded when the stretch reaches them.
	template <class text>
	static const unsigned char *prepare(const unsigned char *word,
					    const unsigned char *last_word, size_t tail)
	{
		const unsigned word_bytes = bits_of<machine_word>;
		const unsigned char *end = size_t(last_word - word) / word_bytes > stretch_words
						   ? word + word_bytes * stretch_words
						   : last_word;
		word_bitmaps *to = bitmaps;
		for (const unsigned char *at = word; at != end; at += word_bytes)
			classify_scalar<text>(at, to++);
		if (end == last_word) {
			unsigned char padded[word_bytes] = {0};
			memcpy(padded, last_word, tail);
			classify_scalar<text>(padded, to);
		}
		bitmaps_less_stretch = place_of(bitmaps) - place_of(word);
		return end;
	}

	// A word's bitmaps are found by its place.
	template <class text>
	__attribute__((always_inline)) static void
	classify(const unsigned char *word, machine_word &line_feeds, machine_word &spaces)
	{
		const unsigned char *bitmap = reinterpret_cast<const unsigned char *>(
			byte_at(bitmaps_less_stretch + place_of(word)));
		line_feeds = load_word(bitmap + line_feeds_at);
		spaces = load_word(bitmap + spaces_at);
		if constexpr (text::unit == 2)
			unit_bitmaps<text>(units_matched(line_feeds), units_matched(spaces),
					   line_feeds, spaces);
	}

	// Made with the stretch that reached them.
	template <class, class text>
	__attribute__((always_inline)) static void
	classify_tail(const unsigned char *tail, const unsigned char *, machine_word &line_feeds,
		      machine_word &spaces)
	{
		classify<text>(tail, line_feeds, spaces);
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
