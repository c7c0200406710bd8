// SPDX-License-Identifier: MIT
// The buffer Windows' translated output collects in, run here as anywhere:
// everything given is written, translated, in order; each write starts at
// the place within a page where it lands in the file; and a block's output
// is out when the block ends.
#include "text_mode_model.h"

namespace {

struct recorded_writes {
	const std::vector<char> *buffer;
	unsigned long long at; // where in the file the next write lands
	std::string written;
	size_t writes = 0;
};

void record_write(void *context, const char *from, size_t count)
{
	auto *out = static_cast<recorded_writes *>(context);
	const size_t place = size_t(from - out->buffer->data());
	EXPECT_GT(count, 0u);
	EXPECT_LE(place + count, out->buffer->size()) << "a write past the buffer";
	EXPECT_EQ(place % system_page, out->at % system_page)
		<< "a write at " << place << " lands at " << out->at;
	out->written.append(from, count);
	out->at += count;
	out->writes++;
}

// Runs of random sizes, blocks of up to 12000 bytes, from several places in
// a page, into a buffer that holds a block's output, which leaves in one
// write, and into one that fills inside a block.
TEST(OutputBuffer, WritesAllTranslatedFromWhereItLands)
{
	const size_t whole_block = 2 * 12000 + system_page + expansion_room(0);
	std::mt19937 random(5);
	for (text_units units : all_units) {
		for (size_t capacity : {system_page + expansion_room(1) + 7, whole_block}) {
			for (unsigned long long start : {0ull, 1ull, 4095ull, 12345ull}) {
				const std::string text = random_text(random, units, 20000, true);
				std::vector<char> bytes(capacity, '#');
				recorded_writes out = {&bytes, start, "", 0};
				output_buffer buffer;
				start_output_buffer(&buffer, units, bytes.data(), capacity, start,
						    record_write, &out);
				size_t blocks = 0;
				for (size_t at = 0; at < text.size(); blocks++) {
					for (int run = 0; run < 4 && at < text.size(); run++) {
						const size_t count = std::min<size_t>(
							random() % 3000, text.size() - at);
						add_output(&buffer, text.data() + at, count);
						at += count;
					}
					write_output(&buffer);
					const std::string want =
						model_write(text.substr(0, at), units);
					// All but what text_output holds for the next run.
					EXPECT_LE(want.size() - out.written.size(),
						  2 * most_output_held);
					EXPECT_EQ(want.compare(0, out.written.size(), out.written),
						  0);
				}
				finish_output_buffer(&buffer);
				EXPECT_TRUE(same_bytes(out.written, model_write(text, units)))
					<< "units " << units << ", capacity " << capacity
					<< ", from " << start;
				if (capacity == whole_block) {
					EXPECT_LE(out.writes, blocks + 1)
						<< "more than one write a block";
				}
			}
		}
	}
}

// Nothing given, nothing written; an end with nothing held writes nothing.
TEST(OutputBuffer, NoOutputNoWrite)
{
	std::vector<char> bytes(2 * system_page);
	recorded_writes out = {&bytes, 0, "", 0};
	output_buffer buffer;
	start_output_buffer(&buffer, utf16le_units, bytes.data(), bytes.size(), 0, record_write,
			    &out);
	write_output(&buffer);
	finish_output_buffer(&buffer);
	EXPECT_EQ(out.writes, 0u);
}

} // namespace
