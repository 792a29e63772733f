/*
 * Test helpers for the demo's file names and expected response files; problems are recorded as
 * non-fatal gtest failures, so the running test goes on.
 */
#include "demo_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "file_bytes.h"
const std::vector<std::string>& DemoFileNames() {
    // A function-local static, built on the first call and shared by every caller; SortedDemoFiles
    // sorts a copy, so this order stays.
    static const std::vector<std::string> names = {"QUENDRAL.EXE", "QUENDRAL.00H", "QUENDRAL.01H", "QUENDRAL.02H",
                                                   "QUENDRAL.03H", "QUENDRAL.04H", "QUENDRAL.05H", "QUENDRAL.06H",
                                                   "QUENDRAL.07H", "QUENDRAL.08H", "QUENDRAL.09H", "QUENDRAL.0AH"};
    return names;
}

std::vector<std::string> SortedDemoFiles() {
    std::vector<std::string> names = DemoFileNames();
    std::sort(names.begin(), names.end());
    return names;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // When `from` is absent the text comes back unchanged after the recorded failure.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string ExpectedFile(const std::string& name) {
    const std::string path = std::string(QUENDRAL_TESTS_DIR) + "/launch/expected/" + name;
    if (!std::ifstream(path)) ADD_FAILURE() << "no expected file " << name;
    return ReadFileBytes(path);
}
