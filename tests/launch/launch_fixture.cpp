#include "launch_fixture.h"

#include <fstream>
#include <sstream>

#include "launch.h"
#include "setup.h"

namespace {
void Fill(ShortString list[], std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* text : texts) SetString(list[i++], text);
}
}  // namespace

void LaunchTest::SetUp() {
    ScriptedTest::SetUp();
    Fill(SoundCardList,
         {"Gravis Ultrasound", "Stereo Soundblaster 16 ASP", "Mono Soundblaster 16 ASP", "Stereo Soundblaster Pro",
          "Mono Soundblaster Pro", "Soundblaster", "PAS (Doing Soundblaster emulation!)", "No sound"});
    Fill(IrqList, {"IRQ #2", "IRQ #3", "IRQ #4", "IRQ #5", "IRQ #7", "IRQ #8", "IRQ #10", "IRQ #11", "IRQ #12",
                   "IRQ #13", "IRQ #14", "IRQ #15"});
    Fill(PortList, {"200 hex", "210 hex", "220 hex", "230 hex", "240 hex", "250 hex", "260 hex", "270 hex", "280 hex",
                    "290 hex", "2A0 hex", "2B0 hex"});
    Fill(SampleRateList,
         {"8000", "10000", "12000", "14000", "16000", "18000", "20000", "22000", "26000", "32000", "38000", "44000"});
    Fill(DmaList, {"0", "1", "3", "5", "6", "7"});
    Fill(SerialPortList, {"3F8 hex(COM1)", "2F8 hex(COM2)", "3E8 hex(COM3)", "2E8 hex(COM4)"});
    Fill(StartList, {"Start \"Quendral\"!", "Exit to DOS!!"});
    SundayEnding = false;
}

void LaunchTest::Choose(const SetupAnswers& answers) {
    Answers[1] = answers.card;
    Answers[2] = answers.irq;
    Answers[3] = answers.port;
    Answers[4] = answers.rate;
    Answers[5] = answers.dma;
    Answers[6] = answers.serial;
    Answers[7] = 0;
}

std::string LaunchTest::ExpectedFile(const std::string& name) {
    std::ifstream in(std::string(EXPECTED_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing expected file " << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string LaunchTest::Written(DemoRun run) {
    EXPECT_EQ(RunToEnd([run] { WriteResponseFile(run); }), -1) << ScriptTranscript();
    return ReadFile("QUENDRAL.BAK");
}

std::string LaunchTest::MainPartFile(const std::string& line3, const std::string& line4) {
    return "; This is a temporary file. Please delete it.\r\n\r\n" + line3 + "\r\n" + line4 +
           "\r\n/  /SH:QUENDRAL.07H\r\n/  /SH:QUENDRAL.08H\r\n/  /SH:QUENDRAL.09H\r\n/\r\n";
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    struct rlimit limit = previous_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
}
