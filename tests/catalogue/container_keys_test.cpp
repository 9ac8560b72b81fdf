/*
 * Checks the container key helpers against one table of cases: a folder's key is its container's
 * key with the name and a backslash appended, a cabinet's key ignores any container given, and the
 * parent key, the child key and the key built from a tree node's texts must all agree with it.
 */
#include "catalogue/container_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(ContainerKeysTest, KeysChainTheNamesAsStored) {
    const struct {
        const char* type;
        const char* name;
        const char* container;
        const char* key;
        const char* parent;
    } cases[] = {
        {"Cabinet", "Taxes", nullptr, "Taxes\\", ""},
        {"Cabinet", "Taxes", "Stale\\", "Taxes\\", ""},
        {"Folder", "2002", "Taxes\\", "Taxes\\2002\\", "Taxes\\"},
        {"Folder", "Receipts", "Taxes\\2002\\", "Taxes\\2002\\Receipts\\", "Taxes\\2002\\"},
        {"Cabinet", "  Spaced  ", nullptr, "  Spaced  \\", ""},
        {"Folder", "*?#[]%_", "Cab\\", "Cab\\*?#[]%_\\", "Cab\\"},
    };
    for (const auto& c : cases) {
        const QString container = c.container ? QString(c.container) : QString();
        const QString key = ContainerPathOf(c.type, c.name, container);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(ParentContainerKey(key), c.parent) << c.key;
        if (QString(c.type) == "Folder") {
            EXPECT_EQ(ChildContainerKey(container, c.name), key);
        }
        EXPECT_EQ(NodeKeyOfTexts(QString(c.key).chopped(1).split('\\')), key)
            << "a tree node's texts from the top down make the same key";
    }
    EXPECT_EQ(ChildContainerKey(QString(), "Taxes"), "Taxes\\");
    EXPECT_EQ(ParentContainerKey(""), "");
    EXPECT_EQ(ParentContainerKey("\\"), "");
}

}  // namespace
