#include "properties/container_rename.h"
#include "properties/item_record.h"
#include "properties/property_save.h"
#include "properties_fixture.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/keyed_list.h"
#include "views/search_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

namespace {

using testing_support::PropertiesTest;

class RenameTest : public PropertiesTest {
  protected:
    // Saves the container `id` under `name` as the dialog's Apply does, the other boxes as
    // stored.
    SaveResult rename(int id, const QString& name) {
        PropertyEdits edits;
        edits.name = name;
        return SaveProperties(db(), id, id, edits, now);
    }
    std::map<int, QString> paths(const std::vector<int>& ids) {
        std::map<int, QString> result;
        for (int id : ids)
            result[id] = container(id);
        return result;
    }
};

TEST_F(RenameTest, CabinetRewritesOnlyThePathsThatBeginWithItsOwn) {
    const int a = add("Cabinet", "A", {});
    const int x = add("Folder", "x", "A\\");
    const int y = add("Folder", "y", "A\\x\\");
    const int deep = add("Memo", "deep", "A\\x\\y\\", {{"Type", "Notes"}});
    const int direct = add("Memo", "direct", "A\\", {{"Type", "Notes"}});
    add("Cabinet", "BA", {});
    const int inBa = add("Memo", "ba", "BA\\", {{"Type", "Notes"}});
    add("Cabinet", "Other", {});
    const int otherA = add("Folder", "A", "Other\\");
    const int inOtherA = add("Memo", "oa", "Other\\A\\", {{"Type", "Notes"}});

    const SaveResult result = rename(a, "C");
    EXPECT_EQ(result.outcome, SaveResult::Saved);
    EXPECT_EQ(result.oldPath, "A\\");
    EXPECT_EQ(result.newPath, "C\\");
    EXPECT_EQ(field(a, "ObjectName").toString(), "C");
    const std::map<int, QString> expected = {
        {x, "C\\"},     {y, "C\\x\\"},       {deep, "C\\x\\y\\"},     {direct, "C\\"},
        {inBa, "BA\\"}, {otherA, "Other\\"}, {inOtherA, "Other\\A\\"}};
    EXPECT_EQ(paths({x, y, deep, direct, inBa, otherA, inOtherA}), expected);
}

TEST_F(RenameTest, NamesWithWildcardCharactersReachOnlyTheirOwnSubtree) {
    // Each special name beside a name that a pattern of it would take in.
    const struct {
        const char* name;
        const char* lookalike;
    } cases[] = {{"a_c", "abc"}, {"a%", "abz"}, {"[a]", "a"}, {"a*", "ab"}, {"a?", "ax"}};
    for (const auto& c : cases) {
        const int special = add("Cabinet", c.name, {});
        const int inside = add("Memo", "in", QString(c.name) + "\\", {{"Type", "Notes"}});
        add("Cabinet", c.lookalike, {});
        const int other = add("Memo", "out", QString(c.lookalike) + "\\", {{"Type", "Notes"}});
        ASSERT_EQ(rename(special, QString(c.name) + "2").outcome, SaveResult::Saved) << c.name;
        EXPECT_EQ(container(inside), QString(c.name) + "2\\") << c.name;
        EXPECT_EQ(container(other), QString(c.lookalike) + "\\") << c.name;
        db().execute("DELETE FROM Object");
    }
}

TEST_F(RenameTest, ACaseChangeOfItsOwnNameIsAccepted) {
    const int tax = add("Cabinet", "Tax", {});
    const int inside = add("Folder", "2002", "Tax\\");
    EXPECT_EQ(rename(tax, "TAX").outcome, SaveResult::Saved);
    EXPECT_EQ(field(tax, "ObjectName").toString(), "TAX");
    EXPECT_EQ(container(inside), "TAX\\");
}

TEST_F(RenameTest, ARefusedNameWritesNothing) {
    add("Cabinet", "Cab", {});
    const int alpha = add("Folder", "Alpha", "Cab\\");
    add("Folder", "beta", "Cab\\");
    const int inside = add("Folder", QString(240, 'n'), "Cab\\Alpha\\");
    // A path of 251 characters beneath Alpha: a longer name would overflow it.
    add("Memo", "m", "Cab\\Alpha\\" + QString(240, 'n') + "\\", {{"Type", "Notes"}});
    add("Cabinet", "Other", {});
    const struct {
        QString name;
        const char* refusal;
    } cases[] = {
        {"BETA", "Error Renaming Cabinet/Folder - BETA exists"},
        {"   ", "The name cannot be empty."},
        {QString(256, 'x'), "The name cannot be longer than 255 characters."},
        {"Al\\pha", "A cabinet or folder name cannot contain \"\\\"."},
        {"Alpha-longer-than-before", "The new name would make a path longer than 255 characters."},
    };
    for (const auto& c : cases) {
        const SaveResult result = rename(alpha, c.name);
        EXPECT_EQ(result.outcome, SaveResult::Refused) << c.refusal;
        EXPECT_EQ(result.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(field(alpha, "ObjectName").toString(), "Alpha");
        EXPECT_EQ(container(inside), "Cab\\Alpha\\");
        EXPECT_TRUE(field(alpha, "Modified").isNull()) << "no other edit is written either";
    }
    // A sibling of another kind, or a folder of that name elsewhere, is no clash.
    add("Memo", "Gamma", "Cab\\", {{"Type", "Notes"}});
    add("Folder", "Delta", "Other\\");
    EXPECT_EQ(rename(alpha, "Gamma").outcome, SaveResult::Saved);
    EXPECT_EQ(rename(alpha, "Delta").outcome, SaveResult::Saved);
    EXPECT_EQ(container(inside), "Cab\\Delta\\");
}

// A sibling's name in another case of another alphabet, or with its accents encoded the other
// way, is the same name, as New Folder finds it.
TEST_F(RenameTest, ANameThatDiffersFromASiblingsOnlyInCaseOrUnicodeFormClashes) {
    const int cab = add("Cabinet", "Cab", {});
    const int post = add("Folder", "Post", "Cab\\");
    add("Folder", QString::fromUtf8("\xc3\x84rzte"), "Cab\\");
    add("Cabinet",
        QString::fromUtf8("\xc3\x96"
                          "dland"),
        {});
    for (const auto& [id, name] :
         std::initializer_list<std::pair<int, QString>>{{post, QString::fromUtf8("\xc3\xa4rzte")},
                                                        {post, QString::fromUtf8("A\xcc\x88RZTE")},
                                                        {cab, QString::fromUtf8("\xc3\xb6"
                                                                                "DLAND")},
                                                        {cab, QString::fromUtf8("O\xcc\x88"
                                                                                "dland")}}) {
        SCOPED_TRACE(name.toStdString());
        const SaveResult result = rename(id, name);
        EXPECT_EQ(result.outcome, SaveResult::Refused);
        EXPECT_EQ(result.refusal, "Error Renaming Cabinet/Folder - " + name + " exists");
    }
    EXPECT_EQ(field(post, "ObjectName").toString(), "Post");
    EXPECT_EQ(field(cab, "ObjectName").toString(), "Cab");
    EXPECT_EQ(rename(post, QString::fromUtf8("\xc3\xa4rzte 2")).outcome, SaveResult::Saved);
}

// Older files allow "\\" in a name: the contents of the folder "a\\b" lie in Cab\\a\\b\\, where a
// prefix test on Cab\\a\\ takes them for a's.
TEST_F(RenameTest, AFolderWhosePathReachesAnotherFoldersRowsIsNotRenamed) {
    add("Cabinet", "Cab", {});
    const int a = add("Folder", "a", "Cab\\");
    const int c = add("Folder", "c", "Cab\\");
    add("Folder", "a\\b", "Cab\\");
    add("Folder", "d\\e", "Cab\\");
    const int inSibling = add("Memo", "n", "Cab\\a\\b\\", {{"Type", "Notes"}});
    const QString text =
        "Cab\\%1\\ cannot be renamed: the path of %2, which is not inside it, "
        "begins with the same text (a name holding \"\\\"), so its contents "
        "would be taken along.";
    const struct {
        int id;
        const char* name;
        const char* refused;
        const char* other;
    } cases[] = {
        {a, "z", "a", "Cab\\a\\b\\"},  // the old path reaches another's rows
        {c, "d", "c", "Cab\\d\\e\\"},  // the new one would
    };
    for (const auto& r : cases) {
        const SaveResult result = rename(r.id, r.name);
        EXPECT_EQ(result.outcome, SaveResult::Refused) << r.name;
        EXPECT_EQ(result.refusal, text.arg(r.refused, r.other));
    }
    EXPECT_EQ(container(inSibling), "Cab\\a\\b\\");
    EXPECT_EQ(field(a, "ObjectName").toString(), "a");
    EXPECT_EQ(field(c, "ObjectName").toString(), "c");
}

// Lengths are the catalogue's own, in characters: an emoji is one character, though two
// UTF-16 units. A name of 200 of them fits ObjectName, and a folder whose paths would hold 250
// characters beneath it takes one as long as the paths allow, and no longer.
TEST_F(RenameTest, NamesAndPathsAreMeasuredInCharactersAsTheCatalogueCountsThem) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x81");  // one character outside the BMP
    const auto emojis = [&](int n) { return emoji.repeated(n); };
    add("Cabinet", "Cab", {});
    const int plain = add("Folder", "Plain", "Cab\\");
    const int deep = add("Folder", "Deep", "Cab\\");
    // "Cab\Deep\" and 230 characters and "\" beneath it: the paths end 240 long.
    const int inside = add("Folder", emojis(230), "Cab\\Deep\\");
    const int item = add("Memo", "m", "Cab\\Deep\\" + emojis(230) + "\\", {{"Type", "Notes"}});

    EXPECT_EQ(rename(plain, emojis(200)).outcome, SaveResult::Saved);
    EXPECT_EQ(field(plain, "ObjectName").toString(), emojis(200));
    EXPECT_EQ(rename(plain, emojis(256)).refusal, "The name cannot be longer than 255 characters.");

    // "Deep" (4) may become 19 characters: the longest path is then 255.
    const SaveResult fits = rename(deep, emojis(19));
    EXPECT_EQ(fits.outcome, SaveResult::Saved) << fits.refusal.toStdString();
    EXPECT_EQ(container(item), "Cab\\" + emojis(19) + "\\" + emojis(230) + "\\");
    EXPECT_EQ(container(inside), "Cab\\" + emojis(19) + "\\");
    EXPECT_EQ(rename(deep, emojis(20)).refusal,
              "The new name would make a path longer than 255 characters.");
}

TEST_F(RenameTest, AFailingWriteOfTheContainerLeavesEveryPathUnchanged) {
    const int a = add("Cabinet", "A", {});
    const int x = add("Folder", "x", "A\\");
    const int item = add("Memo", "m", "A\\x\\", {{"Type", "Notes"}});
    db().execute(QString("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF ObjectName ON Object "
                         "WHEN NEW.ObjectID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(a));
    EXPECT_NE(testing_support::ErrorNumberOf([&] { rename(a, "C"); }), 0);
    EXPECT_EQ(field(a, "ObjectName").toString(), "A");
    EXPECT_EQ(container(x), "A\\");
    EXPECT_EQ(container(item), "A\\x\\");
}

TEST_F(RenameTest, RenameContainerPathsDoesNothingForTheStoredName) {
    const int a = add("Cabinet", "A", {});
    const int x = add("Folder", "x", "A\\");
    EXPECT_EQ(RenameContainerPaths(db(), a, "A"), "");
    EXPECT_EQ(RenameContainerPaths(db(), x, "z"), "A\\z\\");  // nothing beneath: the new path
    EXPECT_EQ(container(x), "A\\");
}

TEST_F(RenameTest, TheExplorerTreeAndItsCurrentFolderFollowARename) {
    const int a = add("Cabinet", "A", {});
    add("Cabinet", "B", {});
    add("Folder", "x", "A\\");
    add("Folder", "y", "A\\x\\");
    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(explorer->listContainer("A\\x\\y\\"));
    ASSERT_EQ(explorer->currentFolder(), "A\\x\\y\\");

    open({a});
    auto* name = child<QLineEdit>("ObjectName");
    name->selectAll();
    QTest::keyClicks(name, "C");
    // The save reads the clock while it writes: the operation mark is set then, not after.
    bool markedWhileSaving = false;
    platform::SetClock([&] {
        markedWhileSaving = markedWhileSaving || state.operationInProgress();
        return now;
    });
    pressApply();
    EXPECT_TRUE(markedWhileSaving);
    EXPECT_FALSE(state.operationInProgress());
    QStringList keys;
    for (QTreeWidgetItemIterator it(explorer->tree()); *it; ++it)
        keys << (*it)->text(0) + "=" + (*it)->data(0, Qt::UserRole).toString();
    EXPECT_EQ(keys, QStringList({"B=B\\", "C=C\\", "x=C\\x\\", "y=C\\x\\y\\"}));
    EXPECT_EQ(explorer->currentFolder(), "C\\x\\y\\");
    EXPECT_FALSE(applyEnabled());
}

}  // namespace

namespace {

// The Search window open under the dialog shows the renamed container's new path at once, in
// its Location column and in its search location, beneath the container at any depth and in
// any letter case; other paths that only contain the old one stay.
TEST_F(RenameTest, TheOpenSearchWindowShowsTheNewPaths) {
    add("Cabinet", "Cab", {});
    const int folderId = add("Folder", "Old", "Cab\\");
    add("Folder", "deep", "Cab\\Old\\");
    add("Memo", "note one", "Cab\\Old\\", {{"Type", "Notes"}});
    add("Memo", "note two", "Cab\\Old\\deep\\", {{"Type", "Notes"}});
    add("Cabinet", "Other", {});
    add("Folder", "Old", "Other\\");
    add("Memo", "note three", "Other\\Old\\", {{"Type", "Notes"}});
    SearchWindow search(state);
    search.show();
    search.findChild<QLineEdit*>("Text1")->setText("note*");
    search.onFindNowClicked();
    auto* limit = search.findChild<QLabel*>("SearchLoc");
    search.setSearchLocation("cab\\old\\DEEP\\");
    const auto locations = [&] {
        std::map<QString, QString> byName;
        for (int i = 0; i < search.list()->rowCount(); ++i)
            byName[search.list()->text(i, 0)] = search.list()->text(i, 2);
        return byName;
    };
    ASSERT_EQ(locations().size(), 3u);

    open({folderId});
    auto* name = child<QLineEdit>("ObjectName");
    name->selectAll();
    QTest::keyClicks(name, "New");
    pressApply();

    const std::map<QString, QString> expected = {{"note one", "Cab\\New\\"},
                                                 {"note two", "Cab\\New\\deep\\"},
                                                 {"note three", "Other\\Old\\"}};
    EXPECT_EQ(locations(), expected);
    EXPECT_EQ(limit->text(), "Cab\\New\\DEEP\\");
}

}  // namespace
