// The demo's files as the tests know them: the twelve names the launcher
// checks for, and the response files expected of it, kept in
// tests/launch/expected/.
#pragma once

#include <string>
#include <vector>

// The twelve demo file names in the order they are checked, "QUENDRAL.EXE" first.
const std::vector<std::string>& DemoFileNames();

// The twelve names sorted, as a listing of the demo directory shows them.
std::vector<std::string> SortedDemoFiles();

// The bytes of an expected response file; a missing one fails the running test.
std::string ExpectedFile(const std::string& name);

// `text` with the first `from` replaced by `to`, for a variant of an expected
// file; a `from` that is not there fails the running test.
std::string Replaced(std::string text, const std::string& from, const std::string& to);
