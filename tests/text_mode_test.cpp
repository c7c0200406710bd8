// SPDX-License-Identifier: MIT
// The translations of text mode against a plain model of them, in bytes and
// in the two-byte units of UTF-16, with the input read in parts and the
// output handed over in runs of every size down to one byte.
#include "text_mode_model.h"

namespace {

struct reading {
	const char *what;
	std::initializer_list<unsigned> raw, text;
};

const reading readings[] = {
	{"CR LF reads as LF", {'a', '\r', '\n', 'b', '\r', '\n'}, {'a', '\n', 'b', '\n'}},
	{"LF alone stays", {'\n', 'a', '\n'}, {'\n', 'a', '\n'}},
	{"CR CR LF reads as CR LF", {'\r', '\r', '\n', 'x'}, {'\r', '\n', 'x'}},
	{"a CR before anything else is data",
	 {'a', '\r', 'b', '\r', ' '},
	 {'a', '\r', 'b', '\r', ' '}},
	{"a CR at the very end is data", {'a', '\n', '\r'}, {'a', '\n', '\r'}},
	{"Ctrl-Z ends the input", {'a', '\n', 0x1a, 'b', '\n'}, {'a', '\n'}},
	{"a CR before a Ctrl-Z is data", {'a', '\r', 0x1a, '\n'}, {'a', '\r'}},
	{"Ctrl-Z first leaves nothing", {0x1a, 'a'}, {}},
	{"zero and 0xff are data", {0, '\r', '\n', 0xff}, {0, '\n', 0xff}},
};

TEST(TextMode, ReadsAsTheRuntimeDoes)
{
	for (const reading &r : readings) {
		for (text_units units : all_units) {
			const std::string raw = units_of(r.raw, units),
					  text = units_of(r.text, units);
			for (size_t read_size = 1; read_size <= raw.size(); read_size++)
				EXPECT_EQ(read_all(raw, units, 64, fixed(read_size)).text, text)
					<< r.what << ", units " << units << ", reads of "
					<< read_size;
		}
	}
}

TEST(TextMode, UnitsOfTwoBytesAreJudgedWhole)
{
	// The bytes 0D 0A make the unit U+0A0D or U+0D0A, which are neither
	// CR nor LF, and 1A 00 in the wrong order is no Ctrl-Z.
	for (text_units units : {utf16le_units, utf16be_units}) {
		const std::string raw = units_of({0x0d0a, 0x0a0d, 0x1a00, '\r', 0x0a00}, units);
		EXPECT_EQ(read_all(raw, units, 64, fixed(1)).text, raw) << "units " << units;
		EXPECT_EQ(write_all(raw, units, fixed(1)), raw) << "units " << units;
	}
}

TEST(TextMode, RandomInputInPiecesOfEverySize)
{
	std::mt19937 random(1);
	for (text_units units : all_units) {
		for (int trial = 0; trial < 24; trial++) {
			const std::string raw =
				random_text(random, units, 1 + random() % 3000, trial % 2);
			const std::string want = model_read(raw, units);
			for (size_t block : {4, 5, 17, 64, 1000, 1 << 16}) {
				for (size_t read_size : {1, 2, 3, 33, 1 << 16})
					EXPECT_TRUE(same_bytes(read_all(raw, units, block,
									fixed(read_size), trial % 7)
								       .text,
							       want))
						<< "units " << units << ", block " << block
						<< ", reads of " << read_size << ", trial "
						<< trial;
				const auto uneven = [&random] { return 1 + random() % 40; };
				EXPECT_TRUE(
					same_bytes(read_all(raw, units, block, uneven).text, want))
					<< "units " << units << ", block " << block
					<< ", uneven reads, trial " << trial;
			}
		}
	}
}

// Blocks as the program reads them, from a file and from a pipe; a Ctrl-Z
// far into a block, where its CR LFs before it are moved in whole vectors.
TEST(TextMode, RandomInputInReadsOfTheProgram)
{
	std::mt19937 random(4);
	for (text_units units : all_units) {
		const std::string text = random_text(random, units, 400000, false);
		const std::string ended =
			text.substr(0, 300000) + unit_bytes(0x1a, units) + text.substr(300000);
		for (const std::string &raw : {text, ended}) {
			const std::string want = model_read(raw, units);
			for (size_t read_size : {1 << 17, 1 << 16, 4000})
				EXPECT_TRUE(same_bytes(
					read_all(raw, units, 1 << 17, fixed(read_size)).text, want))
					<< "units " << units << ", reads of " << read_size << ", "
					<< (raw.size() > text.size() ? "a Ctrl-Z" : "no Ctrl-Z");
		}
	}
}

// A failure is reported whether the stream goes on failing or reports it
// once and then ends, as a reset connection does.
TEST(TextMode, AFailedReadEndsTheTextWhereTheReadsStood)
{
	std::mt19937 random(2);
	for (bool once : {false, true}) {
		for (text_units units : all_units) {
			for (int trial = 0; trial < 200; trial++) {
				const std::string raw =
					random_text(random, units, 2 + random() % 300, false);
				const size_t fail_at = 1 + random() % (raw.size() - 1);
				const read_result got = read_all(
					raw, units, 64, fixed(1 + random() % 9), 0, fail_at, once);
				EXPECT_TRUE(got.failed) << "units " << units << ", trial " << trial
							<< ", once " << once;
				EXPECT_TRUE(same_bytes(
					got.text, model_read(raw.substr(0, got.raw_read), units)))
					<< "units " << units << ", trial " << trial;
			}
		}
	}
}

// The failure comes when the bytes before it end in what a read holds back:
// half a unit, a CR unit, a CR.
TEST(TextMode, AFailureReportedOnceIsNotLostBehindHeldBytes)
{
	const struct {
		text_units units;
		std::string raw;
	} cases[] = {
		{utf16le_units, std::string("a\0b", 3)},
		{utf16le_units, std::string("a\0\r\0", 4)},
		{utf16be_units, std::string("\0a\0\r", 4)},
		{utf16le_units, std::string("a\0\n\0b", 5)},
		{byte_units, "a\r"},
	};
	for (const auto &c : cases) {
		for (size_t read_size = 1; read_size <= c.raw.size(); read_size++) {
			const read_result got = read_all(c.raw, c.units, 64, fixed(read_size), 0,
							 c.raw.size(), true);
			EXPECT_TRUE(got.failed)
				<< testing::PrintToString(c.raw) << ", reads of " << read_size;
			EXPECT_EQ(got.text, model_read(c.raw, c.units));
		}
	}
}

struct writing {
	const char *what;
	std::initializer_list<unsigned> text, out;
};

const writing writings[] = {
	{"LF is written as CR LF", {'a', '\n', '\n'}, {'a', '\r', '\n', '\r', '\n'}},
	{"CR LF is written as CR CR LF", {'\r', '\n'}, {'\r', '\r', '\n'}},
	{"CR, Ctrl-Z and zero are written as they are", {'\r', 0x1a, 0, 'x'}, {'\r', 0x1a, 0, 'x'}},
};

TEST(TextMode, WritesAsTheRuntimeDoes)
{
	for (const writing &w : writings) {
		for (text_units units : all_units) {
			const std::string text = units_of(w.text, units),
					  out = units_of(w.out, units);
			for (size_t run = 1; run <= text.size(); run++)
				EXPECT_EQ(write_all(text, units, fixed(run)), out)
					<< w.what << ", units " << units << ", runs of " << run;
		}
	}
}

TEST(TextMode, RandomOutputInRunsOfEverySize)
{
	std::mt19937 random(3);
	for (text_units units : all_units) {
		for (int trial = 0; trial < 24; trial++) {
			std::string text = random_text(random, units, 1 + random() % 3000, true);
			if (trial % 3 == 0)
				text.erase(0, 1); // units from an odd place on
			const std::string want = model_write(text, units);
			for (size_t run : {1, 2, 3, 15, 16, 17, 100, 1 << 16})
				EXPECT_TRUE(same_bytes(write_all(text, units, fixed(run)), want))
					<< "units " << units << ", runs of " << run << ", trial "
					<< trial;
			const auto uneven = [&random] { return 1 + random() % 40; };
			EXPECT_TRUE(same_bytes(write_all(text, units, uneven), want))
				<< "units " << units << ", uneven runs, trial " << trial;
		}
	}
}

} // namespace
