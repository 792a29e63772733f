// Whole files as bytes, for tests that compare what programs wrote.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
