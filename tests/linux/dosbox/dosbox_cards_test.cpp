// The card table, the reading of the response file, the configuration text
// and the filled-in runner of the DOSBox route.
#include "dosbox_cards.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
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

// The note names every setting that differs, the answer first, in one line.
TEST(DosboxCards, TheNoteNamesWhatDiffers) {
    EXPECT_STREQ(MapSoundChoice(Choice("DMA-SB-Stereo", 0x230, 4, 5), -1).note,
                 "DOSBox cannot set the Soundblaster to port 230, IRQ 4; it uses port 220, IRQ 3.");
    EXPECT_STREQ(
        MapSoundChoice(Choice("GUS", 0x2b0, 15, -1), 2).note,
        "DOSBox cannot set the Gravis Ultrasound to port 2B0, IRQ 15, DMA 2; it uses port 2A0, IRQ 12, DMA 1.");
    EXPECT_STREQ(MapSoundChoice(Choice("DMA-SB-Mono", 0x220, 13, 1), -1).note,
                 "DOSBox cannot set the Soundblaster to IRQ 13; it uses IRQ 12.");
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

// What may stand in a DOS command line unchanged.
TEST(DosboxConfig, PlainDosTextRefusesWhatTheShellActsOn) {
    EXPECT_TRUE(PlainDosText("240,5,5,11,7"));
    EXPECT_TRUE(PlainDosText(""));
    for (const char* text : {"220,1,1,11,7\nmount e /", "%PATH%", "1>X", "1<X", "1|X", "\"", "\x80", "\t"})
        EXPECT_FALSE(PlainDosText(text)) << text;
}

// The whole configuration: sound sections, then the autoexec.
TEST(DosboxConfig, TheConfigurationMountsRunsAndLeaves) {
    char text[1024];
    ASSERT_TRUE(
        DosboxConfiguration("[gus]\ngus=false\n", "/tmp/quendral-dosbox-abc123", "240,5,5,11,7", text, sizeof text));
    EXPECT_STREQ(text,
                 "# One run of a DOS program, written by QUENDRAL.EXE and removed after it.\n"
                 "[gus]\ngus=false\n"
                 "[autoexec]\n@echo off\n"
                 "mount c /tmp/quendral-dosbox-abc123/c > nul\n"
                 "mount d /tmp/quendral-dosbox-abc123/d > nul\n"
                 "c:\ncd \\\n"
                 "set ULTRASND=240,5,5,11,7\n"
                 "d:\\RUN.COM\nexit\n");
    ASSERT_TRUE(DosboxConfiguration("", "/t", "", text, sizeof text));
    EXPECT_EQ(strstr(text, "ULTRASND"), nullptr);
    // A configuration that does not fit is refused; the array is not overrun.
    const std::string ultrasound(2000, '7');
    char small[1024 + 1];
    small[1024] = 'z';
    EXPECT_FALSE(DosboxConfiguration("", "/t", ultrasound.c_str(), small, 1024));
    EXPECT_EQ(small[1024], 'z');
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
