// Reading a file while another thread writes it: a read waits for the writer to
// get past it, and ends short only once the writing is whole, or with -1 once it
// failed.
#include "common/temp_dir.h"
#include "container/growing_file_source.h"
#include "support/crc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vlt {
namespace {

using testing::TempDir;

class GrowingFileSourceTest : public ::testing::Test {
protected:
    // dir_ is declared before fd_, and fd_ and progress_ before source_, so members are built in
    // an order where the directory exists before the file is opened and source_ gets a valid
    // descriptor and progress object.
    GrowingFileSourceTest() : fd_(open(dir_.File("growing").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {}
    ~GrowingFileSourceTest() override { close(fd_); }

    // Each call writes the text and only then advances progress_ to the running total, so a reader
    // never sees bytes that are not yet in the file. Here the totals run 3, 8, then 10.
    void Append(const std::string& text) {
        ASSERT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        written_ += text.size();
        progress_.Advance(written_);
    }

    TempDir dir_;
    const int fd_;
    std::uint64_t written_ = 0;
    WriteProgress progress_;
    GrowingFileSource source_{fd_, progress_};
};

TEST_F(GrowingFileSourceTest, AReadWaitsForTheWriterAndEndsShortOnlyWhenTheWritingIsWhole) {
    std::string got(12, '\0');
    std::int64_t first = 0;
    std::int64_t rest = 0;
    std::thread reader([&] {
        // Asks for 8 while the writer may have reached only 3. The test expects all 8 bytes, so
        // the read must keep waiting through the totals 3 and 8.
        first = source_.Read(got.data(), 8);
        // Asks for 4 when only 2 remain (10 - 8). The test expects 2, which can come only after
        // Finish(true) marks the writing whole.
        rest = source_.Read(got.data() + 8, 4);
    });
    Append("abc");
    Append("defgh");
    Append("ij");
    progress_.Finish(true);
    reader.join();
    EXPECT_EQ(first, 8);
    EXPECT_EQ(rest, 2);
    EXPECT_EQ(got.substr(0, 10), "abcdefghij");
    EXPECT_EQ(source_.Size(), 10u);
    const std::string all = "abcdefghij";
    // This is the standard CRC-32: it starts from all ones and inverts the result.
    EXPECT_EQ(source_.Crc(), ~Crc32Update(reinterpret_cast<const std::uint8_t*>(all.data()), all.size(), 0xFFFFFFFF));
}

TEST_F(GrowingFileSourceTest, AFailedWritingEndsAWaitingRead) {
    Append("abc");
    std::int64_t result = 0;
    std::thread reader([&] {
        char buffer[8];
        result = source_.Read(buffer, sizeof buffer);
    });
    // The reader has 3 of its 8 bytes. It expects -1 once the failure is reported, not a short
    // count of 3.
    progress_.Finish(false);
    reader.join();
    EXPECT_EQ(result, -1);
}

} // namespace
} // namespace vlt
