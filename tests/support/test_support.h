// Helpers for unit tests on the scripted platform.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scripted_platform.h"

// Runs `phase` until it returns (-1) or ends the program (its exit code).
int RunToEnd(const std::function<void()>& phase);

// A fresh scripted platform in a fresh empty current directory, removed afterwards.
class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file in the current directory.
    static void WriteFile(const std::string& name, const std::string& bytes);
    static std::string ReadFile(const std::string& name);
    static bool FileExists(const std::string& name);
    const std::string& Directory() const { return directory_; }

private:
    std::string directory_;
    std::string previous_;
};
