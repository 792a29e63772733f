// The card table, the reading of the response file, the configuration text
// and the filled-in runner of the DOSBox route.
#include "dosbox_cards.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_files.h"
#include "dosbox_config.h"
#include "text_buffer.h"

namespace {

SoundChoice Choice(const char* device, int port, int irq, int dma) {
    SoundChoice choice;
    strcpy(choice.device, device);
    choice.port = port;
    choice.irq = irq;
    choice.dma = dma;
    return choice;
}

const char* const SilenceSections =
    "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
    "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n";

bool ReadSoundChoice(const std::string& response, SoundChoice& choice) {
    return ReadSoundChoice(response.data(), response.size(), choice);
}

}  // namespace

// The launcher's own response files give back the device, port, IRQ and DMA channel.
TEST(DosboxCards, TheResponseFilesGiveBackTheChoice) {
    struct Case {
        const char* file;
        const char* device;
        int port, irq, dma;
    } cases[] = {
        {"ultrasound-main.bak", "GUS", 0x220, 11, -1},
        {"ultrasound-ending.bak", "GUS", 0x220, 11, -1},
        {"sb16-stereo-main.bak", "DMA-SB-Stereo", 0x220, 3, 1},
        {"sb16-stereo-irq10-main.bak", "DMA-SB-Stereo", 0x2a0, 10, 5},
        {"sbpro-mono-sunday-ending.bak", "DMA-SB-Mono", 0x220, 7, 1},
        {"no-sound-main.bak", "Silence", 0x3f8, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SoundChoice choice;
        ASSERT_TRUE(ReadSoundChoice(ExpectedFile(c.file), choice));
        EXPECT_STREQ(choice.device, c.device);
        EXPECT_EQ(choice.port, c.port);
        EXPECT_EQ(choice.irq, c.irq);
        EXPECT_EQ(choice.dma, c.dma);
    }
    SoundChoice choice;
    EXPECT_FALSE(ReadSoundChoice("", choice));
    EXPECT_FALSE(ReadSoundChoice("; no device\r\n/PORT:$220\r\n", choice));
}

// Each device of the table with answers DOSBox can take: the settings, and no note.
TEST(DosboxCards, EachDeviceBecomesItsCard) {
    struct Case {
        const char* name;
        SoundChoice choice;
        int ultrasoundDma;
        std::string sections;
    } cases[] = {
        {"Gravis Ultrasound", Choice("GUS", 0x240, 11, -1), 5,
         "[sblaster]\nsbtype=none\n[gus]\ngus=true\ngusbase=240\ngusirq=11\ngusdma=5\n"},
        {"Gravis Ultrasound without ULTRASND", Choice("GUS", 0x220, 7, -1), -1,
         "[sblaster]\nsbtype=none\n[gus]\ngus=true\ngusbase=220\ngusirq=7\n"},
        {"stereo", Choice("DMA-SB-Stereo", 0x220, 5, 1), -1,
         "[sblaster]\nsbtype=sbpro2\nsbbase=220\nirq=5\ndma=1\n[gus]\ngus=false\n"},
        {"mono", Choice("DMA-SB-Mono", 0x260, 10, 3), -1,
         "[sblaster]\nsbtype=sb2\nsbbase=260\nirq=10\ndma=3\n[gus]\ngus=false\n"},
        {"mono on DMA 0", Choice("DMA-SB-Mono", 0x280, 12, 0), -1,
         "[sblaster]\nsbtype=sb2\nsbbase=280\nirq=12\ndma=0\n[gus]\ngus=false\n"},
        // 16-bit channels exist only on a Soundblaster 16.
        {"stereo on DMA 5", Choice("DMA-SB-Stereo", 0x2a0, 10, 5), -1,
         "[sblaster]\nsbtype=sb16\nsbbase=2a0\nirq=10\ndma=5\nhdma=5\n[gus]\ngus=false\n"},
        {"mono on DMA 7", Choice("DMA-SB-Mono", 0x220, 7, 7), -1,
         "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=7\ndma=7\nhdma=7\n[gus]\ngus=false\n"},
        // The serial port and IRQ of "No sound" reach no card.
        {"no sound", Choice("Silence", 0x3f8, 4, -1), 3, SilenceSections},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedSound sound = MapSoundChoice(c.choice, c.ultrasoundDma);
        EXPECT_TRUE(sound.known);
        EXPECT_EQ(sound.sections, c.sections);
        EXPECT_STREQ(sound.note, "");
    }
    EmulatedSound unknown = MapSoundChoice(Choice("AWE32", 0x220, 5, 1), -1);
    EXPECT_FALSE(unknown.known);
    EXPECT_STREQ(unknown.sections, "");
}

// Every IRQ and port the setup offers, on both cards: DOSBox's nearest, and
// whether the note names it. IRQ 2 is IRQ 9 on an AT, so it needs no note.
TEST(DosboxCards, AnswersDosboxLacksBecomeTheNearestWithANote) {
    struct Irq {
        int asked, used;
    } irqs[] = {{2, 9},   {3, 3},   {4, 3},   {5, 5},   {7, 7},   {8, 7},
                {10, 10}, {11, 11}, {12, 12}, {13, 12}, {14, 12}, {15, 12}};
    for (const Irq& irq : irqs) {
        SCOPED_TRACE("IRQ " + std::to_string(irq.asked));
        const bool noted = irq.asked != irq.used && irq.asked != 2;
        EmulatedSound sb = MapSoundChoice(Choice("DMA-SB-Mono", 0x220, irq.asked, 1), -1);
        EXPECT_NE(std::string(sb.sections).find("\nirq=" + std::to_string(irq.used) + "\n"), std::string::npos)
            << sb.sections;
        EXPECT_EQ(sb.note[0] != 0, noted) << sb.note;
        EmulatedSound gus = MapSoundChoice(Choice("GUS", 0x220, irq.asked, -1), -1);
        EXPECT_NE(std::string(gus.sections).find("\ngusirq=" + std::to_string(irq.used) + "\n"), std::string::npos);
        EXPECT_EQ(gus.note[0] != 0, noted) << gus.note;
    }
    struct Port {
        int asked;
        const char* used;
    } ports[] = {{0x200, "220"}, {0x210, "220"}, {0x220, "220"}, {0x230, "220"}, {0x240, "240"}, {0x250, "240"},
                 {0x260, "260"}, {0x270, "260"}, {0x280, "280"}, {0x290, "280"}, {0x2a0, "2a0"}, {0x2b0, "2a0"}};
    for (const Port& port : ports) {
        SCOPED_TRACE("port " + std::to_string(port.asked));
        const bool noted = (port.asked & 0x1f) != 0 || port.asked == 0x200;
        EmulatedSound sb = MapSoundChoice(Choice("DMA-SB-Stereo", port.asked, 5, 1), -1);
        EXPECT_NE(std::string(sb.sections).find(std::string("\nsbbase=") + port.used + "\n"), std::string::npos);
        EXPECT_EQ(sb.note[0] != 0, noted) << sb.note;
        EmulatedSound gus = MapSoundChoice(Choice("GUS", port.asked, 5, -1), -1);
        EXPECT_NE(std::string(gus.sections).find(std::string("\ngusbase=") + port.used + "\n"), std::string::npos);
        EXPECT_EQ(gus.note[0] != 0, noted) << gus.note;
    }
}

// The note says that the demo will find no card at the answers DOSBox
// lacks, which settings work and what DOSBox uses instead; the
// Ultrasound's DMA channel, which the player takes from DOSBox's ULTRASND,
// is not named.
TEST(DosboxCards, TheNoteSaysTheDemoFindsNoCardAndWhatWorks) {
    EXPECT_STREQ(MapSoundChoice(Choice("DMA-SB-Stereo", 0x230, 4, 5), -1).note,
                 "The demo will find no Soundblaster at port 230, IRQ 4: DOSBox has none there.\n"
                 "Settings that work in DOSBox: port 220, 240, 260, 280, 2A0, 2C0, 2E0 or 300;\n"
                 "IRQ 2, 3, 5, 7, 9, 10, 11 or 12. DOSBox runs it at port 220, IRQ 3.");
    EXPECT_STREQ(MapSoundChoice(Choice("GUS", 0x2b0, 15, -1), 2).note,
                 "The demo will find no Gravis Ultrasound at port 2B0, IRQ 15: DOSBox has none\n"
                 "there.\n"
                 "Settings that work in DOSBox: port 220, 240, 260, 280, 2A0, 2C0, 2E0 or 300;\n"
                 "IRQ 2, 3, 5, 7, 9, 10, 11 or 12. DOSBox runs it at port 2A0, IRQ 12.");
    EXPECT_STREQ(MapSoundChoice(Choice("DMA-SB-Mono", 0x220, 13, 2), -1).note,
                 "The demo will find no Soundblaster at IRQ 13, DMA 2: DOSBox has none there.\n"
                 "Settings that work in DOSBox: IRQ 2, 3, 5, 7, 9, 10, 11 or 12; DMA 0, 1, 3, 5,\n"
                 "6 or 7. DOSBox runs it at IRQ 12, DMA 1.");
    EXPECT_STREQ(MapSoundChoice(Choice("GUS", 0x220, 11, -1), 2).note, "");
}

// At every port and IRQ the setup offers, on both cards, the note's lines
// fit 79 columns and are broken between words only.
TEST(DosboxCards, TheNoteNeverBreaksAWord) {
    const std::set<std::string> words = {"The",    "demo",    "will",   "find",     "no",   "Soundblaster",
                                         "Gravis", "at",      "port",   "IRQ",      "DMA",  "DOSBox",
                                         "has",    "none",    "there.", "Settings", "that", "work",
                                         "in",     "DOSBox:", "or",     "runs",     "it",   "Ultrasound"};
    for (const char* device : {"DMA-SB-Stereo", "GUS"}) {
        for (int port = 0x200; port <= 0x2f0; port += 0x10) {
            for (int irq = 2; irq <= 15; ++irq) {
                const std::string note = MapSoundChoice(Choice(device, port, irq, 2), -1).note;
                SCOPED_TRACE(note);
                std::stringstream lines(note);
                std::string line;
                while (std::getline(lines, line)) {
                    EXPECT_LE(line.size(), 79u);
                    std::stringstream tokens(line);
                    std::string word;
                    while (tokens >> word) {
                        const bool number = word.find_first_not_of("0123456789ABCDEF,;.:") == std::string::npos &&
                                            isxdigit(static_cast<unsigned char>(word[0]));
                        EXPECT_TRUE(number || words.count(word) == 1) << "\"" << word << "\"";
                    }
                }
            }
        }
    }
}

// The DMA channel of ULTRASND is its second field, a number followed by a comma or the end.
TEST(DosboxCards, UltrasoundDmaIsTheSecondField) {
    struct Case {
        const char* value;
        int dma;
    } cases[] = {{"220,1,1,11,7", 1}, {"240,5,6,5,5", 5}, {"240,3", 3},     {"", -1},        {"220", -1},
                 {"220,,1,11", -1},   {"220,x,1,11", -1}, {"220,1x,1", -1}, {"220, 1,1", -1}};
    for (const Case& c : cases) EXPECT_EQ(UltrasoundDma(c.value), c.dma) << c.value;
}

// The runner carries the name as ASCIIZ and the tail as DOS hands it on: length, bytes, CR.
TEST(DosboxConfig, TheRunnerCarriesTheNameAndTheTailExactly) {
    const std::string marker = "QRUNBLK1";
    std::vector<unsigned char> image(DosRunnerImageSize);
    ASSERT_EQ(FilledRunner("QUENDRAL.00H", "@QUENDRAL.BAK", image.data(), image.size()), DosRunnerImageSize);
    auto at = std::search(image.begin(), image.end(), marker.begin(), marker.end());
    ASSERT_NE(at, image.end());
    std::string block(at + 8, at + 8 + 80 + 128);
    EXPECT_EQ(block.substr(0, 13), std::string("QUENDRAL.00H\0", 13));
    EXPECT_EQ(block.substr(80, 15), "\x0d@QUENDRAL.BAK\r");
    // Only the block differs from the image as built.
    std::vector<unsigned char> built(DosRunnerImage, DosRunnerImage + DosRunnerImageSize);
    size_t offset = static_cast<size_t>(at - image.begin());
    for (size_t i = 0; i < image.size(); ++i) {
        if (i < offset + 8 || i >= offset + 8 + 80 + 128) {
            ASSERT_EQ(image[i], built[i]) << "byte " << i;
        }
    }

    const std::string longest(126, 'x');
    ASSERT_EQ(FilledRunner("P.COM", longest.c_str(), image.data(), image.size()), DosRunnerImageSize);
    at = std::search(image.begin(), image.end(), marker.begin(), marker.end());
    ASSERT_NE(at, image.end());
    EXPECT_EQ(at[8 + 80], 126);
    EXPECT_EQ(at[8 + 80 + 127], 13);
    EXPECT_EQ(FilledRunner("P.COM", (longest + "x").c_str(), image.data(), image.size()), 0u);
    EXPECT_EQ(FilledRunner(std::string(80, 'N').c_str(), "", image.data(), image.size()), 0u);
    EXPECT_NE(FilledRunner(std::string(79, 'N').c_str(), "", image.data(), image.size()), 0u);
    EXPECT_EQ(FilledRunner("", "@X", image.data(), image.size()), 0u);
    // An array smaller than the runner is refused, not overrun.
    EXPECT_EQ(FilledRunner("P.COM", "@X", image.data(), image.size() - 1), 0u);
}

// The configuration holds the sound sections under a comment that says
// whether the file is kept; the mount commands name the private directory's
// drives. What does not fit is refused, the array not overrun.
TEST(DosboxConfig, TheConfigurationAndTheMountCommands) {
    char text[1024];
    ASSERT_TRUE(DosboxConfiguration("[gus]\ngus=false\n", false, text, sizeof text));
    EXPECT_STREQ(text,
                 "# One run of a DOS program, written by QUENDRAL.EXE and removed after it.\n"
                 "[gus]\ngus=false\n");
    ASSERT_TRUE(DosboxConfiguration("", true, text, sizeof text));
    EXPECT_STREQ(text,
                 "# One run of a DOS program, written by QUENDRAL.EXE and kept after it (QUENDRAL_DOSBOX_KEEP).\n");
    ASSERT_TRUE(MountCommand('c', "/tmp/quendral-dosbox-12-abc123", text, sizeof text));
    EXPECT_STREQ(text, "mount c /tmp/quendral-dosbox-12-abc123/c > nul");
    char small[20 + 1];
    small[20] = 'z';
    EXPECT_FALSE(MountCommand('d', "/tmp/quendral-dosbox-12-abc123", small, 20));
    EXPECT_FALSE(DosboxConfiguration("[gus]\ngus=false\n", false, small, 20));
    EXPECT_EQ(small[20], 'z');
}

// Appends that do not fit are cut at the array's end and marked; the zero stays inside.
TEST(TextBuffer, CutsAtTheEndOfTheArray) {
    char array[8 + 1];
    array[8] = 'z';
    TextBuffer text(array, 8);
    text.Add("port ").AddHex(0x2b, true);
    EXPECT_STREQ(text.Text(), "port 2B");
    EXPECT_FALSE(text.Cut());
    text.AddDecimal(12345).Add("x");
    EXPECT_STREQ(array, "port 2B");
    EXPECT_EQ(text.Length(), 7u);
    EXPECT_EQ(array[8], 'z');
    char numbers[32];
    TextBuffer(numbers).AddDecimal(0).Add(" ").AddDecimal(65535).Add(" ").AddHex(0x2a0, false);
    EXPECT_STREQ(numbers, "0 65535 2a0");
}

// A device name longer than the choice holds, or with a zero byte, is no device of the table.
TEST(DosboxCards, ALongOrBrokenDeviceNameMatchesNoCard) {
    SoundChoice choice;
    ASSERT_TRUE(ReadSoundChoice("/D:GUS" + std::string(40, 'x') + "\r\n/PORT:$220\r\n", choice));
    EXPECT_TRUE(choice.deviceCut);
    EXPECT_EQ(choice.port, 0x220);
    EXPECT_FALSE(MapSoundChoice(choice, -1).known);
    ASSERT_TRUE(ReadSoundChoice(std::string("/D:GUS\0X\r\n", 10), choice));
    EXPECT_FALSE(MapSoundChoice(choice, -1).known);
}
