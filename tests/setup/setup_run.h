// Shared fixture of the setup tests: a key script kept as data, so that a
// test can run the setup from the start with more and more of it, and one
// run of the setup as the main sequence makes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen.h"
#include "setup.h"
#include "test_support.h"

enum class SetupEnd { Returned, Waiting, Ended };

struct SetupOutcome {
    SetupEnd end;
    int exitCode;  // when Ended
};

class SetupTest : public ScriptedTest {
protected:
    void Enter(int times = 1) { Add(times, KeyEnter); }
    void Escape() { Add(1, KeyEscape); }
    void Down(int times = 1) { Add(times, -ScanDown); }
    void Up(int times = 1) { Add(times, -ScanUp); }
    void PageUp(int times = 1) { Add(times, -ScanPageUp); }
    void ForgetKeys() { keys_.clear(); }
    void SetUltrasnd(const std::string& value) { ultrasnd_ = value; }

    // A fresh machine, then PrepareSetup, ReadUltrasoundDefaults and
    // RunQuestionLoop with all keys added so far.
    SetupOutcome RunSetup() {
        ScriptReset();
        if (ultrasnd_) ScriptEnvironment("ULTRASND", *ultrasnd_);
        for (int key : keys_) {
            if (key < 0)
                ScriptExtendedKey(static_cast<Byte>(-key));
            else
                ScriptKeys(std::string(1, static_cast<char>(key)));
        }
        try {
            int code = RunToEnd([] {
                PrepareSetup();
                ReadUltrasoundDefaults();
                RunQuestionLoop();
            });
            return {code == -1 ? SetupEnd::Returned : SetupEnd::Ended, code};
        } catch (const ScriptExhausted&) {
            return {SetupEnd::Waiting, 0};
        }
    }

private:
    void Add(int times, int key) { keys_.insert(keys_.end(), times, key); }
    std::vector<int> keys_;  // plain key bytes; -scan for an extended key
    std::optional<std::string> ultrasnd_;
};

// The title standing in the top bar.
inline std::string TitleOnScreen() {
    std::string title;
    for (Byte column = 15; column <= 64; ++column) title += static_cast<char>(ScreenChar(column, 0));
    return title;
}

inline std::string Text(const ShortString& s) {
    return std::string(reinterpret_cast<const char*>(s.chars + 1), s.chars[0]);
}
