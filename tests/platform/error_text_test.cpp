/*
 * Checks how platform::ErrorText formats an error as one line of text, and how ShowErrorBox
 * presents it through a fake message box.
 */
#include "platform/error_text.h"
#include "support/fake_message_box.h"

#include <gtest/gtest.h>

using platform::ErrorText;

namespace {

TEST(ErrorTextTest, NumbersTakeOneLeadingBlankUnlessNegative) {
    struct Case {
        ErrorText error;
        const char* text;
    };
    // A present number follows '#' after one blank unless it starts with a minus, so 3343 gives '#
    // 3343' and -2147217900 gives '#-2147217900'. A missing number or line keeps only the blanks
    // around it, as in 'at line  .'.
    const Case cases[] = {
        {{3343, 0, "Unrecognized database format.", "Engine.DBEngine"},
         "Error # 3343 at line  0 . Unrecognized database format. . reported by Engine.DBEngine"},
        {{-2147217900, 12, "Bad", "Src"}, "Error #-2147217900 at line  12 . Bad . reported by Src"},
        {{3022, std::nullopt, "Dup", "Engine.Database"},
         "Error # 3022 at line  . Dup . reported by Engine.Database"},
        {{std::nullopt, std::nullopt, "Nothing", "Here"},
         "Error # at line  . Nothing . reported by Here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.text(), QString::fromUtf8(c.text));
}

TEST(ErrorTextTest, BoxIsOkOnlyWithoutIconOrTitle) {
    // FakeServices records each message box instead of showing it, so the buttons, icon and title
    // can be read back.
    testing_support::FakeServices fakes;
    platform::ShowErrorBox({5, 0, "Invalid procedure call", "VYX"});
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.icon, platform::MsgIcon::None);
    EXPECT_EQ(box.title, "");
}

}  // namespace
