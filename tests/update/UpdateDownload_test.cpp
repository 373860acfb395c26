/*
 * Runs DownloadUpdate against a local test server and checks what it reports and what it leaves on
 * disk. A test builds a task with Task(), whose manifest points at a server route and carries a
 * digest that PatternDigest computes. The result, the percents gathered in m_percents and the file
 * at Final() are then compared with what is expected. The server is shared by the whole suite,
 * while the temporary cache folder belongs to a single test.
 */
#include "update/UpdateDownload.h"

#include "support/failing_write_calls.h"
#include "support/local_servers.h"
#include "support/temp_folder.h"
#include "support/update_cache.h"
#include "update/UpdateCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The SHA-256 of the test server's pattern of n bytes (0, 1, ..., 255, 0, ...).
std::string PatternDigest(std::uint64_t n) {
    // 65536 is a multiple of 256, so hashing the block again and again continues the pattern
    // without a break.
    QByteArray block(65536, '\0');
    for (int i = 0; i < block.size(); ++i) block[i] = char(i % 256);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::uint64_t done = 0; done < n;) {
        // The last piece may be shorter: 300000 bytes are four full blocks and then 37856 bytes.
        // For 0 bytes the loop does not run and the digest is that of empty input.
        const qsizetype piece = qsizetype(std::min<std::uint64_t>(block.size(), n - done));
        hash.addData(QByteArrayView(block.constData(), piece));
        done += std::uint64_t(piece);
    }
    return hash.result().toHex().toStdString();
}

class UpdateDownloadTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new TestServer(nullptr); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can count on a
        // server with a port.
        if (s_server->Port() == 0) GTEST_SKIP() << "python3 is missing";
        m_folder = UpdateFolder();
        ASSERT_FALSE(m_folder.empty());
    }
    UpdateDownloadTask Task(const std::string& route, const std::string& sha256) {
        UpdateDownloadTask task;
        task.manifest.version = "99999.1";
        task.manifest.url = s_server->Url(route);
        task.manifest.sha256 = sha256;
        // The callback holds the fixture's address, so the task must not outlive the test.
        task.progress = [this](int percent) { m_percents.push_back(percent); };
        return task;
    }
    std::string Final() const { return m_folder + "/OrvoCAD-Setup-99999.1.deb"; }

    static TestServer* s_server;
    TempFolder m_home;
    // Must be declared after m_home, whose path its initializer uses; it is also destroyed first.
    UpdateCacheScope m_cache{m_home.File("cache")};
    std::string m_folder;
    std::vector<int> m_percents;
};
TestServer* UpdateDownloadTest::s_server = nullptr;

} // namespace

TEST_F(UpdateDownloadTest, Sha256OfKnownTexts) {
    Sha256Hasher empty;
    ASSERT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.FinishHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256Hasher abc;
    abc.Add(reinterpret_cast<const unsigned char*>("ab"), 2);
    abc.Add(reinterpret_cast<const unsigned char*>("c"), 1);
    EXPECT_EQ(abc.FinishHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(UpdateDownloadTest, VerifiedDownloadsAndTheirRefusals) {
    const std::uint64_t cap = kUpdateDownloadCap;
    // The oversized row carries the right digest for its length, so its size is what must refuse
    // it. The wrong digest is that of one byte less than the route's 300000.
    struct Row {
        const char* name;
        std::string route;
        std::string sha256;
        bool ok;
        const char* error;
    } rows[] = {
        {"exactly the cap", "/bytes/" + std::to_string(cap), PatternDigest(cap), true, ""},
        {"one byte more", "/bytes/" + std::to_string(cap + 1), PatternDigest(cap + 1), false,
         "the download is too big"},
        {"no Content-Length", "/stream/300000", PatternDigest(300000), true, ""},
        {"a wrong digest", "/bytes/300000", PatternDigest(299999), false,
         "the download did not match its SHA-256 checksum"},
        {"cut short", "/cut", PatternDigest(100), false, "the connection was lost"},
        {"not found", "/status/404", PatternDigest(0), false, "the server answered 404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the file of an accepted row would still be there when a later, refused row
        // expects none.
        fs::remove(Final());
        m_percents.clear();
        const UpdateDownloadResult r = DownloadUpdate(Task(row.route, row.sha256));
        EXPECT_EQ(r.ok, row.ok);
        EXPECT_EQ(r.error, row.error);
        EXPECT_FALSE(fs::exists(Final() + ".part"));
        EXPECT_EQ(fs::exists(Final()), row.ok);
        if (row.ok) {
            EXPECT_EQ(r.installerPath, Final());
            // The mask drops the set-id and sticky bits; the rest must be exactly 0600.
            EXPECT_EQ(fs::status(Final()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

TEST_F(UpdateDownloadTest, ProgressCancelFullDiskAndASecondDownload) {
    // Percents as they change, ending at 100; without a Content-Length none
    // (the bar starts a download at -1).
    UpdateDownloadResult r = DownloadUpdate(Task("/bytes/1000000", PatternDigest(1000000)));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(m_percents.empty());
    EXPECT_EQ(m_percents.back(), 100);
    // Strictly rising, so a percent reported twice fails too.
    for (std::size_t i = 1; i < m_percents.size(); ++i) EXPECT_LT(m_percents[i - 1], m_percents[i]);
    m_percents.clear();
    r = DownloadUpdate(Task("/stream/200000", PatternDigest(200000)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(m_percents.empty());

    // A second download of the version replaces the first.
    ASSERT_TRUE(DownloadUpdate(Task("/bytes/5000", PatternDigest(5000))).ok);
    EXPECT_EQ(fs::file_size(Final()), 5000u);

    // Cancelled, and a disk that is full: the verified file of before stays,
    // no ".part" is left.
    UpdateDownloadTask cancelled = Task("/bytes/1000000", PatternDigest(1000000));
    cancelled.cancel = std::make_shared<std::atomic<bool>>(false);
    // The download is cancelled from its own first progress report, so no second thread or timing
    // is involved. The lambda holds its own reference to the flag.
    cancelled.progress = [flag = cancelled.cancel](int) { flag->store(true); };
    r = DownloadUpdate(cancelled);
    EXPECT_EQ(r.error, "cancelled");
    UpdateDownloadTask full = Task("/bytes/1000000", PatternDigest(1000000));
    full.write = FailingWrite;
    r = DownloadUpdate(full);
    EXPECT_EQ(r.error, "the disk is full");
    EXPECT_FALSE(fs::exists(Final() + ".part"));
    EXPECT_EQ(fs::file_size(Final()), 5000u);

    // A link in the ".part" file's place is removed, not written through.
    const std::string target = m_home.File("target");
    // The temporary stream closes at the end of this statement, so the 4 bytes are written before
    // the download starts; a write through the link would change that size.
    std::ofstream(target) << "keep";
    fs::create_symlink(target, Final() + ".part");
    ASSERT_TRUE(DownloadUpdate(Task("/bytes/5000", PatternDigest(5000))).ok);
    EXPECT_EQ(fs::file_size(target), 4u);
}
