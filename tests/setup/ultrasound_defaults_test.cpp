// Positions in the port and IRQ lists taken from ULTRASND.
#include "setup_run.h"

using UltrasoundDefaults = ScriptedTest;

TEST_F(UltrasoundDefaults, PortAndIrqFromTheValueOrBothFromTheFallback) {
    struct ValueCase {
        const char* value;  // nullptr: ULTRASND not set
        Word port, irq;
    };
    const ValueCase cases[] = {
        {"220,1,1,11,7", 2, 7},      // two-character IRQ
        {"240,3,3,5,7", 4, 3},       // 11 characters, one-character IRQ
        {"2B0,7,7,15,15", 11, 11},   // the last entries of both lists
        {"260,5,6,12,12", 6, 8},     // fields 2 and 3 of any width are passed over
        {"200,1,1,2,7", 0, 0},       // IRQ 2 is the first entry
        {"260,55,666,12", 6, 8},     // wider fields 2 and 3, no fifth field
        {"240,1,1,10,", 4, 6},       // no fifth field
        {"240,11,1,10", 4, 6},       // two-character IRQ field at the very end
        {"240,1,1,157,7", 4, 11},    // a wider IRQ field is cut to "15"
        {"300,1,1,11,7", 2, 7},      // no such port
        {"240,1,1,9,7", 2, 7},       // no such IRQ: the recognised port is not kept
        {"220,1,1,5", 2, 7},         // shorter than 11 characters
        {"240,1,1,10", 2, 7},        // 10 characters
        {"", 2, 7},                  // set but empty
        {nullptr, 2, 7},             // not set
        {"2a0,1,1,11,7", 2, 7},      // port digits are upper case
        {"2A0,1,1,11,7", 10, 7},     // as the list writes it
        {"0x220,1,1,11,7", 2, 7},    // port field not three characters
        {"22,1,1,11,7", 2, 7},       //
        {"240;1,1,5,7", 2, 7},       // a known port, then no comma: read on, it would give 240 and 5
        {"2400,1,5,7,7", 2, 7},      // a four-digit port starting with a known one
        {"2B0h,7,7,15,15", 2, 7},    //
        {"220, 1, 1, 11, 7", 2, 7},  // blank before the IRQ: " 1"
        {"240,11,11,5", 2, 7},       // the IRQ field starts at the last character
        {"240,1,1,5x,7", 2, 7},      // "5x"
        {"240,1,1,05,7", 2, 7},      // leading zero
        {"240,1,1,0,7", 2, 7},       // IRQs not offered
        {"240,1,1,1,7", 2, 7},       //
        {"240,1,1,6,7", 2, 7},       //
        {"240,1,1,7,,,", 4, 4},      // later fields may be anything
        {"240,12345,1", 2, 7},       // the scan reaches the end with one comma
        {"240,1234,,5", 2, 7},       // the second counted comma is the last but one character
        {"240,1111111", 2, 7},       // fewer than four fields
        {"240,1,,3,,,", 4, 1},       // an empty field 3 still counts
        {"240,1,1,,7,", 2, 7},       // empty IRQ field: the text ",7"
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        ScriptReset();
        if (c.value) ScriptEnvironment("ULTRASND", c.value);
        PrepareSetup();
        CardPortDefault = 99;
        CardIrqDefault = 99;
        ReadUltrasoundDefaults();
        EXPECT_EQ(CardPortDefault, c.port);
        EXPECT_EQ(CardIrqDefault, c.irq);
        EXPECT_EQ(ScriptTranscript(), "");  // nothing is printed
    }
}

TEST_F(UltrasoundDefaults, ComparesWithTheListEntriesAsTheyStandAtTheRead) {
    ScriptEnvironment("ULTRASND", "2B0,7,7,15,15");
    PrepareSetup();
    SetString(PortList[3], "2B0 hex");  // a later match replaces an earlier one
    SetString(PortList[11], "2C0 hex");
    SetString(IrqList[2], "IRQ #15");
    ReadUltrasoundDefaults();
    EXPECT_EQ(CardPortDefault, 3);
    EXPECT_EQ(CardIrqDefault, 11);

    SetString(IrqList[11], "IRQ #150");  // the whole rest of the entry counts
    ReadUltrasoundDefaults();
    EXPECT_EQ(CardPortDefault, 3);
    EXPECT_EQ(CardIrqDefault, 2);
}
