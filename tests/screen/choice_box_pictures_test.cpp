// Whole setup screens, as a person reads them: the backdrop with a question's
// box waiting for a key, compared with the pictures in pictures/.
#include "box_helpers.h"
#include "screen_picture.h"
#include "setup.h"

using ChoiceBoxPictures = ScriptedTest;

namespace {
struct PictureCase {
    const char* file;
    Byte question;
    const ShortString* list;
    Byte count;
    Byte selected;
};
}  // namespace

TEST_F(ChoiceBoxPictures, QuestionBoxesOverTheBackdrop) {
    PrepareSetup();
    const PictureCase cases[] = {
        {"screen/pictures/sound_card_box.txt", 1, SoundCardList, 8, 0},
        {"screen/pictures/start_box.txt", 7, StartList, 2, 0},
        {"screen/pictures/sample_rate_box.txt", 4, SampleRateList, 12, 6},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptReset();
        SetTextMode3();
        BoxOutcome outcome = RunBox(c.list, c.count, c.selected, QuestionTitles[c.question]);
        ASSERT_EQ(outcome.command, CommandRunning);
        const std::string expected = ReadPictureFile(c.file);
        ASSERT_FALSE(expected.empty());
        const std::string actual = ScriptedScreenPicture();
        EXPECT_TRUE(actual == expected) << PictureDifference(expected, actual);
    }
}
