/*
 * Tests file replacement that is all or nothing, whole-file reads with a size limit, and an
 * unlinked scratch file, all against real files in a temporary folder. Replacement writes a
 * temporary file beside the target, flushes it and renames it over the target, so a failure at any
 * step leaves the old content. The system calls come in as a table, which lets a test swap one of
 * them for a failing or short version. Counting the files in the folder shows whether a temporary
 * was left behind.
 */
#include "platform/file_io.h"
#include "support/failing_write_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

    std::string Path(const std::string& name) const { return m_folder.File(name); }
    std::string Content(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int FileCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) ++n;
        return n;
    }

    TempFolder m_folder;
    // Refers into m_folder, so it must stay declared after it: members are initialised in
    // declaration order.
    const fs::path& m_dir = m_folder.Path();
};

// Takes at most three bytes a call, as write is allowed to do, so the caller has to loop: ten
// bytes need four calls, 3 + 3 + 3 + 1.
long ShortWrites(int fd, const void* data, std::size_t size) {
    return PosixWriteCalls().write(fd, data, size > 3 ? 3 : size);
}

TEST_F(FileIoTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    const std::string path = Path("a.ovd");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "first", 5, error)) << error;
    EXPECT_EQ(Content(path), "first");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "second!", 7, error)) << error;
    EXPECT_EQ(Content(path), "second!");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The new file is a different inode, so the mode set by chmod holds only because the writer
    // carries it over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FileCount(), 1);

    const AtomicWriteCalls shortWrites{ShortWrites, PosixWriteCalls().fsync, PosixWriteCalls().rename};
    ASSERT_TRUE(WriteFileAtomically(path, "0123456789", 10, error, shortWrites));
    EXPECT_EQ(Content(path), "0123456789");
}

TEST_F(FileIoTest, FailureAtAnyStepKeepsOldFileAndRemovesTemporary) {
    // Each case swaps one call and keeps the other two real, so the word in the message names the
    // step that failed.
    const AtomicWriteCalls posix = PosixWriteCalls();
    const struct {
        AtomicWriteCalls calls;
        const char* words;
    } cases[] = {
        {{FailingWrite, posix.fsync, posix.rename}, "Writing"},
        {{posix.write, FailingFsync, posix.rename}, "Flushing"},
        {{posix.write, posix.fsync, FailingRename}, "Replacing"},
    };
    const std::string path = Path("keep.ovd");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", 3, error));
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteFileAtomically(path, "new bytes", 9, error, c.calls));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_NE(error.find("keep.ovd"), std::string::npos) << error;
        EXPECT_EQ(Content(path), "old");
        // One file means the temporary is gone too, not just that the old one survived.
        EXPECT_EQ(FileCount(), 1);
    }
    EXPECT_FALSE(WriteFileAtomically(Path("missing/x.ovd"), "x", 1, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteFileAtomically("", "x", 1, error));
}

// A large file replaced is unlinked by the rename and let go afterwards;
// one with another link, or a failed rename, leaves it as it was.
TEST_F(FileIoTest, ReplacingALargeFileLeavesOnlyTheNewOne) {
    const std::string path = Path("large.ovd");
    const std::string old(std::size_t{5} << 20, 'o');
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, old.data(), old.size(), error)) << error;
    // An open descriptor keeps the old inode alive after its name is gone, so it can still be
    // examined below.
    const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new", 3, error)) << error;
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(FileCount(), 1);
    struct stat info {};
    ASSERT_EQ(::fstat(held, &info), 0);
    // No name is left for the old file, yet its size is unchanged: letting go of it must not
    // truncate it while someone still has it open.
    EXPECT_EQ(info.st_nlink, 0u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(old.size()));
    ::close(held);

    ASSERT_TRUE(WriteFileAtomically(path, old.data(), old.size(), error)) << error;
    // The rename is the call that fails here, so the large old file must not have been touched
    // before it succeeded.
    EXPECT_FALSE(WriteFileAtomically(path, "new", 3, error, CallsFailingAt(2)));
    EXPECT_NE(error.find("Replacing"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    EXPECT_EQ(Content(path), old);
    EXPECT_EQ(FileCount(), 1);

    const std::string other = Path("other.ovd");
    // With a second link the old inode still has a name after the rename, and its 5 MiB must stay
    // readable there.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "newer", 5, error)) << error;
    EXPECT_EQ(Content(path), "newer");
    EXPECT_EQ(Content(other), old);
}

TEST_F(FileIoTest, AWriteInPiecesIsWholeOnlyOnceCommitted) {
    const std::string path = Path("pieces.ovd");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", 3, error));
    {
        AtomicFileWriter file;
        ASSERT_TRUE(file.Open(path)) << file.Error();
        // Four placeholder bytes keep room for a head that is filled in after the body. WriteAt
        // does not move the end, so " tail" lands after " body" and not after "head".
        ASSERT_TRUE(file.Append("....", 4));
        ASSERT_TRUE(file.Append(" body", 5));
        ASSERT_TRUE(file.WriteAt(0, "head", 4));
        ASSERT_TRUE(file.Append(" tail", 5));
        EXPECT_EQ(Content(path), "old");
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ(Content(path), "head body tail");
    EXPECT_EQ(FileCount(), 1);
    {
        // Let go without Commit: the old file stays and the piece goes.
        AtomicFileWriter file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Append("new", 3));
        // The old file and the uncommitted temporary.
        EXPECT_EQ(FileCount(), 2);
    }
    EXPECT_EQ(Content(path), "head body tail");
    EXPECT_EQ(FileCount(), 1);
    {
        // Bytes not written yet cannot be rewritten; the writer is done with.
        AtomicFileWriter file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Append("abc", 3));
        // Two bytes from offset 2 would end at 4, past the 3 written so far. The error sticks:
        // later appends and the commit fail as well.
        EXPECT_FALSE(file.WriteAt(2, "xy", 2));
        EXPECT_NE(file.Error().find("Writing"), std::string::npos) << file.Error();
        EXPECT_FALSE(file.Append("d", 1));
        EXPECT_FALSE(file.Commit());
        // Still inside the scope, so the temporary went with the failure and did not wait for the
        // destructor.
        EXPECT_EQ(FileCount(), 1);
    }
    const AtomicWriteCalls shortWrites{ShortWrites, PosixWriteCalls().fsync, PosixWriteCalls().rename};
    AtomicFileWriter file(shortWrites);
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Append("0123456789", 10));
    // Replaces bytes 3 to 7, giving "012abcde89". With short writes the patch takes two calls, 3 +
    // 2, and the second must continue at offset 6.
    ASSERT_TRUE(file.WriteAt(3, "abcde", 5));
    ASSERT_TRUE(file.Append("!", 1));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Content(path), "012abcde89!");
}

TEST_F(FileIoTest, ReadsWholeFilesAndRefusesOthers) {
    const std::string path = Path("r.bin");
    std::string error;
    // The zero in the middle shows that lengths are counted and not taken from a terminator; 'd'
    // is found at index 4 behind it.
    ASSERT_TRUE(WriteFileAtomically(path, "abc\0def", 7, error));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 7u);
    EXPECT_EQ(bytes[4], 'd');

    // The limit is one byte below the file's 7. A refused read also empties the buffer, which
    // still held the previous content.
    EXPECT_FALSE(ReadWholeFile(path, bytes, error, 6));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(Path("none"), bytes, error));
    // A folder can be opened for reading on POSIX systems, so it needs a refusal of its own.
    EXPECT_FALSE(ReadWholeFile(m_dir.string(), bytes, error));
    EXPECT_FALSE(error.empty());
}

// The buffer that is never zero-filled: empty, small, past the size whose
// pages are faulted in ahead and past the size read in parts (a size the
// parts do not divide), each read back byte for byte.
TEST_F(FileIoTest, ReadsWholeFileIntoUnfilledBuffer) {
    const std::string path = Path("big.bin");
    std::string error;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{7}, (std::size_t{3} << 20) + 5, (std::size_t{17} << 20) + 3}) {
        std::vector<std::uint8_t> written(size);
        // The page number is added so that neighbouring pages differ: byte 0 is 0 and byte 4096 is
        // 1. Without it the pattern would repeat every 256 bytes, and a page read to its
        // neighbour's place would go unnoticed.
        for (std::size_t i = 0; i < size; ++i)
            written[i] = static_cast<std::uint8_t>(i * 131 + i / 4096);
        ASSERT_TRUE(WriteFileAtomically(path, written, error)) << error;
        FileBytes bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        ASSERT_EQ(bytes.size, size);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.data.get())) << size;
    }
    FileBytes bytes;
    EXPECT_FALSE(ReadWholeFile(path, bytes, error, 6));
    EXPECT_EQ(bytes.size, 0u);
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(Path("none"), bytes, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FileIoTest, ScratchFileIsPrivateUnlinkedAndAppendOnly) {
    PrivateScratchFile file;
    ASSERT_TRUE(file.Create("aud", m_dir.string()));
    EXPECT_EQ(FileCount(), 0); // unlinked at once
    // Append returns the offset at which the bytes begin, which is what ReadAt takes later: 0 for
    // the first five, 5 for the next.
    EXPECT_EQ(file.Append("hello", 5), 0);
    EXPECT_EQ(file.Append("world", 5), 5);
    char out[5] = {};
    ASSERT_TRUE(file.ReadAt(5, out, 5));
    EXPECT_EQ(std::string(out, 5), "world");
    // Five bytes from offset 6 would end at 11, past the 10 stored; a partial read counts as
    // failure.
    EXPECT_FALSE(file.ReadAt(6, out, 5));
    EXPECT_FALSE(file.ReadAt(-1, out, 1));
    ASSERT_TRUE(file.Truncate());
    EXPECT_EQ(file.Size(), 0);
    // After truncation offsets start from 0 again, so those handed out earlier no longer refer to
    // their data.
    EXPECT_EQ(file.Append("x", 1), 0);

    PrivateScratchFile nowhere;
    EXPECT_FALSE(nowhere.Create("aud", Path("no/such/folder")));
    // Offset 0 is a valid result, so failure is reported as -1.
    EXPECT_EQ(nowhere.Append("x", 1), -1);
}

} // namespace
