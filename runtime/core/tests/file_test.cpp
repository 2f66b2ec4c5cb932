// The portable file layer: modes, sharing, failures by kind, 64-bit positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/core/encoding.h"
#include "runtime/core/file.h"
#include "testsupport/testsupport.h"

namespace {

using runtime::File;

std::string ReadAll(const std::wstring& path) {
    File f;
    if (!f.Open(path, File::Mode::Read)) return "<none>";
    std::string s(static_cast<size_t>(f.Size()), '\0');
    s.resize(static_cast<size_t>(std::max<int64_t>(f.Read(s.data(), static_cast<int64_t>(s.size())), 0)));
    return s;
}

bool Put(const std::wstring& path, const std::string& bytes, File::Mode mode = File::Mode::Replace) {
    File f;
    return f.Open(path, mode) && f.Write(bytes.data(), bytes.size()) && f.Close();
}

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        dir = runtime::FromUtf8(testsupport::BinaryDir()) + L"/runtime-file-test-" +
              runtime::FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L"-文件";
        std::filesystem::remove_all(FsPath(dir));
        MakeFolder(dir);
        dir += L"/";
    }
    static void MakeFolder(const std::wstring& path);
    static std::filesystem::path FsPath(const std::wstring& path) {
#ifdef _WIN32
        return std::filesystem::path(path);
#else
        return std::filesystem::path(runtime::ToUtf8(path));
#endif
    }
    std::wstring dir;
};

}  // namespace

#ifdef _WIN32
#include <windows.h>
void FileLayer::MakeFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }
#else
#include <sys/stat.h>
void FileLayer::MakeFolder(const std::wstring& path) { ::mkdir(runtime::ToUtf8(path).c_str(), 0777); }
#endif

TEST_F(FileLayer, ModesKeepOrDropWhatTheFileHeld) {
    const std::wstring a = dir + L"a.bin";
    File f;
    EXPECT_FALSE(f.Open(a, File::Mode::Update));
    EXPECT_EQ(f.LastFailure(), File::Failure::NotFound);
    EXPECT_FALSE(f.FailureText().empty());
    ASSERT_TRUE(Put(a, "first", File::Mode::CreateNew));
    EXPECT_FALSE(f.Open(a, File::Mode::CreateNew));
    EXPECT_EQ(f.LastFailure(), File::Failure::Exists);
    ASSERT_TRUE(Put(a, "X", File::Mode::Update));
    EXPECT_EQ(ReadAll(a), "Xirst");
    ASSERT_TRUE(Put(a, "YY", File::Mode::OpenAlways));
    EXPECT_EQ(ReadAll(a), "YYrst");
    ASSERT_TRUE(Put(a, "Z", File::Mode::Replace));
    EXPECT_EQ(ReadAll(a), "Z");
    ASSERT_TRUE(Put(dir + L"new.bin", "n", File::Mode::OpenAlways));
    EXPECT_EQ(ReadAll(dir + L"new.bin"), "n");

    // cut at a position, then go on writing there
    ASSERT_TRUE(Put(a, "0123456789"));
    ASSERT_TRUE(f.Open(a, File::Mode::Update));
    ASSERT_TRUE(f.Seek(4));
    ASSERT_TRUE(f.Truncate());
    ASSERT_TRUE(f.Write("ab", 2));
    EXPECT_EQ(f.Position(), 6);
    ASSERT_TRUE(f.Sync());
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(ReadAll(a), "0123ab");
}

TEST_F(FileLayer, FoldersAndMissingFoldersAreNoFiles) {
    MakeFolder(dir + L"sub");
    File f;
    for (File::Mode mode : {File::Mode::Read, File::Mode::Replace, File::Mode::Update, File::Mode::OpenAlways}) {
        EXPECT_FALSE(f.Open(dir + L"sub", mode));
        EXPECT_EQ(f.LastFailure(), File::Failure::NotAFile) << static_cast<int>(mode);
    }
    EXPECT_FALSE(f.Open(dir + L"sub", File::Mode::CreateNew));
    EXPECT_EQ(f.LastFailure(), File::Failure::Exists);
    EXPECT_FALSE(f.Open(dir + L"missing/x.bin", File::Mode::CreateNew));
    EXPECT_EQ(f.LastFailure(), File::Failure::NotFound);
    EXPECT_EQ(runtime::KindOfPath(dir + L"sub"), runtime::PathKind::Folder);
    EXPECT_EQ(runtime::KindOfPath(dir + L"missing"), runtime::PathKind::Missing);
    ASSERT_TRUE(Put(dir + L"plain", "p"));
    EXPECT_EQ(runtime::KindOfPath(dir + L"plain"), runtime::PathKind::PlainFile);
    EXPECT_TRUE(runtime::MakeFolders(dir + L"新/深/层/"));
    EXPECT_EQ(runtime::KindOfPath(dir + L"新/深/层"), runtime::PathKind::Folder);
    EXPECT_TRUE(runtime::MakeFolders(dir + L"新"));
    EXPECT_FALSE(runtime::MakeFolders(dir + L"plain/below"));
}

TEST_F(FileLayer, SharingFollowsTheHoldersRules) {
    const std::wstring a = dir + L"shared.bin";
    ASSERT_TRUE(Put(a, "data"));
    struct Case {
        File::Mode first;
        File::Share firstShare;
        File::Mode second;
        File::Share secondShare;
        bool opens;
    };
    using M = File::Mode;
    using S = File::Share;
    const Case cases[] = {
        {M::Read, S::Readers, M::Read, S::Readers, true},
        {M::Read, S::Readers, M::Update, S::Readers, false},
        {M::Read, S::Readers, M::Replace, S::Readers, false},  // the reader's bytes are never cut
        {M::Update, S::Readers, M::Read, S::Readers, false},   // a reader must let the writer write
        {M::Update, S::Readers, M::Read, S::Anyone, true},
        {M::Read, S::Anyone, M::Update, S::Readers, true},
        {M::Read, S::Nobody, M::Read, S::Anyone, false},
        {M::Update, S::Readers, M::Update, S::Anyone, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        File one, two;
        ASSERT_TRUE(one.Open(a, c.first, c.firstShare)) << i;
        EXPECT_EQ(two.Open(a, c.second, c.secondShare), c.opens) << i;
        if (!c.opens) {
            EXPECT_EQ(two.LastFailure(), File::Failure::InUse) << i;
        }
        ++i;
    }
    EXPECT_EQ(ReadAll(a), "data");
}

TEST_F(FileLayer, PositionsBeyondFourGigabytes) {
    const std::wstring a = dir + L"sparse.bin";
    const int64_t beyond = (int64_t{5} << 30) + 3;
    File f;
    ASSERT_TRUE(f.Open(a, File::Mode::Replace));
    ASSERT_TRUE(f.Seek(beyond));
    ASSERT_TRUE(f.Write("end", 3));
    EXPECT_EQ(f.Size(), beyond + 3);
    ASSERT_TRUE(f.Close());
    ASSERT_TRUE(f.Open(a, File::Mode::Read));
    ASSERT_TRUE(f.Seek(beyond + 1));
    char b[4] = {};
    EXPECT_EQ(f.Read(b, 4), 2);
    EXPECT_EQ(std::string(b), "nd");
    f.Close();
    ASSERT_TRUE(f.Open(a, File::Mode::Replace));
}
