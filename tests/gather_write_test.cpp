// SPDX-License-Identifier: MIT
// Writing the kept runs out through a write call that takes only part of
// what it is given, is interrupted, or fails.
#include "sink/gather_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Plays the system: each call takes the next of `takes` bytes at most (the
// last one repeats); a take of -1 fails with the next of `errors`.
struct fake_output {
	std::vector<long> takes;
	std::vector<int> errors;
	std::string written;
	size_t calls = 0;
};

long fake_write(void *context, const kept_span *spans, int count)
{
	auto *out = static_cast<fake_output *>(context);
	long take = out->takes[std::min(out->calls, out->takes.size() - 1)];
	out->calls++;
	if (take < 0) {
		errno = out->errors.front();
		out->errors.erase(out->errors.begin());
		return -1;
	}
	long done = 0;
	for (int i = 0; i < count && done < take; i++) {
		long n = std::min(take - done, long(spans[i].count));
		out->written.append(spans[i].bytes, size_t(n));
		done += n;
	}
	return done;
}

std::vector<kept_span> spans_of(const std::vector<std::string> &runs)
{
	std::vector<kept_span> spans;
	for (const std::string &run : runs)
		spans.push_back({run.data(), run.size()});
	return spans;
}

const std::vector<std::string> runs = {"one\n", "",   "two and more\n",
				       "3",     "\n", std::string(300, 'z') + "\n"};
const std::string all_runs = "one\ntwo and more\n3\n" + std::string(300, 'z') + "\n";

TEST(GatherWrite, ShortWritesGoOnWhereTheyStopped)
{
	const std::vector<std::vector<long>> patterns = {
		{1 << 20}, {1}, {2}, {3}, {4}, {5}, {17}, {300}, {1, 3, 1, 2}, {4, 13, 1, 1 << 20},
	};
	for (const std::vector<long> &takes : patterns) {
		fake_output out;
		out.takes = takes;
		std::vector<kept_span> spans = spans_of(runs);
		EXPECT_EQ(write_gathered(spans.data(), spans.size(), fake_write, &out), 0);
		EXPECT_EQ(out.written, all_runs) << "first take " << takes[0];
	}
}

TEST(GatherWrite, InterruptedWriteIsRetried)
{
	fake_output out;
	out.takes = {5, -1, -1, 1 << 20};
	out.errors = {EINTR, EINTR};
	std::vector<kept_span> spans = spans_of(runs);
	EXPECT_EQ(write_gathered(spans.data(), spans.size(), fake_write, &out), 0);
	EXPECT_EQ(out.written, all_runs);
	EXPECT_EQ(out.calls, 4u);
}

TEST(GatherWrite, FailureIsReportedWithItsReason)
{
	fake_output out;
	out.takes = {6, -1};
	out.errors = {ENOSPC};
	std::vector<kept_span> spans = spans_of(runs);
	EXPECT_EQ(write_gathered(spans.data(), spans.size(), fake_write, &out), ENOSPC);
	EXPECT_EQ(out.written, all_runs.substr(0, 6));
}

// A write that takes nothing of what it is given would otherwise be tried
// for ever.
TEST(GatherWrite, WriteTakingNothingIsAFullDisk)
{
	struct {
		std::vector<long> takes;
		std::vector<int> errors;
		size_t written;
		size_t calls;
	} const cases[] = {
		{{0}, {}, 0, 1},
		{{5, 0, 1 << 20}, {}, 5, 2},
		{{4, 13, 0, 1 << 20}, {}, 17, 3},
		{{-1, 0, 1 << 20}, {EINTR}, 0, 2},
	};
	for (const auto &c : cases) {
		fake_output out;
		out.takes = c.takes;
		out.errors = c.errors;
		std::vector<kept_span> spans = spans_of(runs);
		EXPECT_EQ(write_gathered(spans.data(), spans.size(), fake_write, &out), ENOSPC)
			<< "after " << c.written << " bytes";
		EXPECT_EQ(out.written, all_runs.substr(0, c.written));
		EXPECT_EQ(out.calls, c.calls);
	}
}

TEST(GatherWrite, NothingToWriteMakesNoCall)
{
	fake_output out;
	out.takes = {-1};
	std::vector<kept_span> spans = spans_of({"", ""});
	EXPECT_EQ(write_gathered(spans.data(), spans.size(), fake_write, &out), 0);
	EXPECT_EQ(out.calls, 0u);
}

} // namespace
