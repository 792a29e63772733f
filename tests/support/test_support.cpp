/*
 * Runs program phases to their end and gives each scripted test a fresh temporary directory as its
 * current directory, removed afterwards.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "file_bytes.h"

int RunToEnd(const std::function<void()>& phase) {
    try {
        phase();
    } catch (const ProgramEnded& end) {
        // Only ProgramEnded is caught; any other exception propagates.
        return end.code;
    }
    return -1;
}

void ScriptedTest::SetUp() {
    ScriptReset();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    char pattern[] = "/tmp/quendral-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
}

void ScriptedTest::TearDown() {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::error_code ignored;
    // Owner permissions come back first, so a directory a test made read-only can still be
    // removed.
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(directory_, ignored);
}

void ScriptedTest::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

std::string ScriptedTest::ReadFile(const std::string& name) { return ReadFileBytes(name); }

bool ScriptedTest::FileExists(const std::string& name) {
    struct stat info;
    // Uses lstat, so a dangling symbolic link counts as existing.
    return lstat(name.c_str(), &info) == 0;
}
