/*
 * Checks the helpers that make Qt controls from positions and sizes in twips. Each geometry is
 * compared with platform::TwipsRect, so the test does not depend on the twips-to-pixel scale.
 */
#include "platform/fixed_form_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(FixedFormControlsTest, ControlsArePlacedInTwipsAlike) {
    QWidget form;
    QLabel* caption = platform::TwipsCaption(&form, "Name:", 120, 240, 1560, "lbName");
    // Leaving out the last argument gives a caption with no object name.
    QLabel* unnamed = platform::TwipsCaption(&form, "Date", 120, 660, 900);
    QPushButton* button =
        platform::TwipsButton(&form, "cmdOK", "&OK", "Press to accept.", 3000, 3000, 1215);

    EXPECT_EQ(caption->objectName(), "lbName");
    EXPECT_EQ(caption->text(), "Name:");
    EXPECT_EQ(caption->geometry(), platform::TwipsRect(120, 240, 1560, platform::kCaptionTwips));
    EXPECT_TRUE(unnamed->objectName().isEmpty());
    EXPECT_EQ(button->objectName(), "cmdOK");
    EXPECT_EQ(button->toolTip(), "Press to accept.");
    EXPECT_EQ(button->geometry(), platform::TwipsRect(3000, 3000, 1215, platform::kButtonTwips));
    EXPECT_FALSE(button->autoDefault()) << "a focused button must not take Enter for itself";
}

TEST(FixedFormControlsTest, ListColumnsTakeTitlesWidthsAndHiddenIdentifier) {
    QTreeWidget list;
    // A width of 0 hides the column, so the blank and ID columns exist but are not shown. Titles
    // are taken as given, trailing blank included.
    const platform::ListColumn columns[] = {{"Name ", 1500}, {"Type", 1500}, {"", 0}, {"ID", 0}};
    platform::SetUpListColumns(list, columns);
    ASSERT_EQ(list.columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.headerItem()->text(i), columns[i].title);
        EXPECT_EQ(list.isColumnHidden(i), columns[i].width == 0) << i;
        // Only shown columns are checked for width, converted through platform::Twips.
        if (columns[i].width) {
            EXPECT_EQ(list.columnWidth(i), platform::Twips(columns[i].width)) << i;
        }
    }
}

}  // namespace
