/*
 * Tests the keys of list rows, the pictures that count as containers, and the status text built
 * from an item's fields.
 */
#include "views/container_keys.h"
#include "views/item_status.h"

#include <gtest/gtest.h>

namespace {

// A row key is O: followed by the object id. A key without that prefix gives id 0. Only the
// open-folder picture counts as a container image.
TEST(RowKeyTest, RowKeysAndContainerPictures) {
    EXPECT_EQ(ListRowKey(17), "O:17");
    EXPECT_EQ(ObjectIdOfRowKey("O:17"), 17);
    EXPECT_EQ(ObjectIdOfRowKey("17"), 0);
    EXPECT_TRUE(IsContainerImage("ofolder"));
    EXPECT_FALSE(IsContainerImage("cabinet")) << "only folder rows stand in lists";
}

// With the same fields, the R part that quotes the restored value appears only when the file is
// present. Published must read exactly Yes: lower case or a trailing space drops its letter. A
// missing status, and types other than Electronic Files, give no text.
TEST(StatusTextTest, LettersFlagsAndFilePresence) {
    const struct {
        const char* type;
        QVariant status;
        const char* published;
        QVariant restored;
        bool present;
        const char* text;
    } cases[] = {
        {"Electronic Files", 14, "Yes", QString("No"), true, "AMR(No)P"},
        {"Electronic Files", 14, "Yes", QString("No"), false, "AMP"},
        {"Electronic Files", 12, "No", QVariant(), true, "AR()"},
        {"Electronic Files", 8, "Yes", QString("x"), true, "P"},
        {"Electronic Files", 8, "yes", QString("x"), true, ""},
        {"Electronic Files", QVariant(), nullptr, QVariant(), true, ""},
        {"Electronic Files", 1, "Yes ", QVariant(), true, ""},
        {"Folder", 14, "Yes", QVariant(), true, ""},
        {"Internet Links", 4, "Yes", QVariant(), true, ""},
    };
    for (const auto& c : cases) {
        const StatusFields row{c.type, c.status,
                               c.published ? QVariant(QString(c.published)) : QVariant(),
                               c.restored, QString("stored")};
        // The lambda is how StatusText learns whether the file is there. Each case fixes that
        // answer.
        EXPECT_EQ(StatusText(row, [&] { return c.present; }), c.text) << c.text;
    }
    // For a memo the last field is shown as it stands, and a null value gives an empty text.
    EXPECT_EQ(StatusText(StatusFields{"Memo", {}, {}, {}, QString("Active")}, [] { return false; }),
              "Active");
    EXPECT_EQ(StatusText(StatusFields{"Memo", {}, {}, {}, QVariant()}, [] { return false; }), "");
}

}  // namespace
