#include "catalogue/db_password.h"
#include "catalogue/text_length.h"
#include "properties/properties_entry.h"
#include "properties_fixture.h"
#include "views/explorer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testing_support::PropertiesTest;

// Names of hundreds of thousands of characters, as another program may store them with the
// catalogue's checks off: the dialog lays out only what its captions and boxes show.
class LongNamesTest : public PropertiesTest {
  protected:
    LongNamesTest() { add("Cabinet", "Cab", {}); }

    // Another program's connection, which writes past the fields' sizes.
    std::unique_ptr<engine::Database> otherProgram() {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        return other;
    }
    int addPastChecks(const QString& type, const QString& rowName, const QString& container,
                      const engine::FieldValues& more = {}) {
        testing_support::AddObjectRow(*otherProgram(), ++lastId, type, rowName, container, more);
        return lastId;
    }

    const QString name = QString(300'000, QLatin1Char('n')) + QStringLiteral("tail");
};

// The title, the entry, the page captions and the Name box hold the name's start; a save of
// another box leaves the name as stored, whole, and so the keys beneath a folder.
TEST_F(LongNamesTest, TheDialogShowsTheStartOfTheNameAndASaveKeepsItWhole) {
    const int folder = addPastChecks("Folder", name, "Cab\\");
    const int file =
        addPastChecks("Electronic Files", name, "Cab\\", {{"FilePath", "/nowhere/x.txt"}});
    const QString inside = "Cab\\" + name + "\\";
    const int note = addPastChecks("Memo", "inner", inside, {{"Type", "Notes"}});
    const int nameSize = 255;  // the field's

    open({folder, file});
    ASSERT_EQ(entries()->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString entry = entries()->topLevelItem(i)->text(0);
        EXPECT_LE(entry.size(), kShownTextLength + 1) << i;
        EXPECT_TRUE(entry.startsWith("nnnn")) << i;
    }
    const auto shownWhole = [this](const QString& caption) {
        EXPECT_LE(caption.size(), kShownTextLength + 20) << caption.left(40).toStdString();
    };
    shownWhole(dialog->windowTitle());
    EXPECT_TRUE(dialog->windowTitle().startsWith("Properties:- nnnn"));
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), CatalogueLeft(name, nameSize));

    auto* description = child<QPlainTextEdit>("Description");
    description->setPlainText("said again");
    pressApply();
    EXPECT_EQ(fakes.messageBox().texts(), QStringList());
    EXPECT_EQ(field(folder, "Description").toString(), "said again");
    EXPECT_EQ(field(folder, "ObjectName").toString(), name) << "the name was not edited";
    EXPECT_EQ(container(note), inside);

    clickEntry(1);
    shownWhole(dialog->windowTitle());
    for (const char* page : {"EFiles"})
        shownWhole(child<QGroupBox>(page)->title());
    shownWhole(child<QLineEdit>("EFilesObjName")->text());
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), CatalogueLeft(name, nameSize));

    // Annotate-only mode names the item in its title too.
    open({file}, true);
    shownWhole(dialog->windowTitle());
    EXPECT_TRUE(dialog->windowTitle().startsWith("Annotate:- nnnn"));
}

// Every box of a sized field holds what the field holds of a text another program stored past
// it, and a description of a line of that length shows its start and is not edited; a save of
// another box leaves such a text as it is stored. A long description of short lines is there
// whole, to be edited.
TEST_F(LongNamesTest, BoxesHoldWhatTheyCanShowAndASaveOfAnotherKeepsTheRestWhole) {
    const QString shortLines = QStringLiteral("a line\n").repeated(40'000);
    const struct {
        const char* field;
        const char* type;
        engine::FieldValues more;
        const char* box;
        QString stored;
        QString shown;
    } cases[] = {
        {"Keywords", "Memo", {{"Type", "Notes"}}, "Keywords", name, CatalogueLeft(name, 255)},
        {"AddressedBy",
         "Memo",
         {{"Type", "PaperDocs"}},
         "AddressedBy",
         name,
         CatalogueLeft(name, 255)},
        {"FilePath", "Memo", {{"Type", "PaperDocs"}}, "cbPlacedAt", name, CatalogueLeft(name, 255)},
        {"FilePath", "Internet Links", {}, "ILinkURL", name, CatalogueLeft(name, 255)},
        {"Label",
         "Electronic Files",
         {{"FilePath", "/nowhere/x.txt"}},
         "Label",
         name,
         CatalogueLeft(name, 255)},
        {"Description",
         "Memo",
         {{"Type", "Notes"}},
         "Description",
         name,
         CatalogueLeft(name, kShownMemoLength) + QChar(0x2026)},
        {"Description", "Memo", {{"Type", "Notes"}}, "Description", shortLines, shortLines},
    };
    const auto boxText = [this](const char* name) {
        QWidget* box = dialog->findChild<QWidget*>(QLatin1String(name));
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            return text->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(box))
            return combo->currentText();
        return QStringLiteral("no box");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of " + c.type);
        engine::FieldValues fields = c.more;
        fields.push_back({c.field, c.stored});
        const int id = addPastChecks(c.type, "item", "Cab\\", fields);
        open({id});
        EXPECT_EQ(boxText(c.box), c.shown);
        if (auto* combo = dialog->findChild<QComboBox*>(QLatin1String(c.box))) {
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_LE(combo->itemText(i).size(), 255) << "the places offered, too";
        }
        if (QLatin1String(c.field) == QLatin1String("Description")) {
            EXPECT_EQ(child<QPlainTextEdit>("Description")->isReadOnly(), c.shown != c.stored);
        }
        QTest::mouseClick(child<QCheckBox>("QuickLink"), Qt::LeftButton);
        pressApply();
        EXPECT_EQ(fakes.messageBox().texts(), QStringList());
        EXPECT_EQ(field(id, "Favourite").toString(), "Yes");
        EXPECT_EQ(field(id, c.field).toString(), c.stored);
        fakes.messageBox().clear();
    }
}

// A folder node of such a name shows its start and still stands for its row, as do the nodes
// beneath it: the dialog opened on the tree's selection shows that folder.
TEST_F(LongNamesTest, ATreeNodeOfALongNameIsCollectedAsItsFolder) {
    const int folder = addPastChecks("Folder", name, "Cab\\");
    const int deeper = addPastChecks("Folder", "deeper", "Cab\\" + name + "\\");
    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    state.OpenWindows = open_window::Explorer;
    for (const int id : {folder, deeper}) {
        const QString key = id == folder ? "Cab\\" + name + "\\" : "Cab\\" + name + "\\deeper\\";
        QTreeWidgetItem* node = explorer->node(key);
        ASSERT_NE(node, nullptr) << id;
        if (id == folder) {
            EXPECT_LE(node->text(0).size(), kShownTextLength + 1);
        }
        explorer->tree()->setCurrentItem(node);
        node->setSelected(true);
        CollectSelectedObjectIDs(state);
        EXPECT_EQ(state.SelectedObjectIDs, std::vector<std::int32_t>({id}));
    }
}

// An annotation of one line that long shows its start in the editor and is not edited there,
// so no Update stores it cut; one of short lines is there whole, to be edited. The list reads
// only the starts of the texts, and a row deleted from it unshown is checked against what
// another program wrote in its start since.
TEST_F(LongNamesTest, AnAnnotationOfALongLineShowsItsStartAndIsKeptWhole) {
    const int id = addPastChecks("Memo", "item", "Cab\\", {{"Type", "Notes"}});
    const QString shortLines = QStringLiteral("a line\n").repeated(40'000);
    const auto other = otherProgram();
    const std::pair<int, QString> annotations[] = {
        {1, name}, {2, shortLines}, {3, name}, {4, name}};
    for (const auto& [annoId, text] : annotations)
        other->insert("Annotation", {{"ObjectID", id}, {"AnnoID", annoId}, {"Annotation", text}});
    const auto stored = [this](int annoId) {
        return db().scalar("SELECT Annotation FROM Annotation WHERE AnnoID = ?", {annoId});
    };

    open({id}, true);
    auto* editor = child<QPlainTextEdit>("txtAnnotation");
    EXPECT_EQ(editor->toPlainText(), CatalogueLeft(name, kShownMemoLength) + QChar(0x2026));
    EXPECT_TRUE(editor->isReadOnly());
    QTest::keyClicks(editor, "typed");
    EXPECT_FALSE(child<QPushButton>("AnnotationUpdate")->isEnabled());

    auto* list = child<QTreeWidget>("AnnotationList");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(editor->toPlainText(), shortLines);
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(fakes.messageBox().texts(), QStringList());
    EXPECT_EQ(stored(1).toString(), name);

    other->execute("UPDATE Annotation SET Annotation = 'more' || Annotation WHERE AnnoID = 4");
    list->setCurrentItem(list->topLevelItem(2));
    QTest::mouseClick(child<QPushButton>("AnnotationDelete"), Qt::LeftButton);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList());
    EXPECT_TRUE(stored(3).isNull()) << "the third is deleted";
    ASSERT_EQ(list->topLevelItemCount(), 3);
    list->setCurrentItem(list->topLevelItem(2));
    QTest::mouseClick(child<QPushButton>("AnnotationDelete"), Qt::LeftButton);
    EXPECT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_EQ(stored(4).toString(), "more" + name) << "changed since the list read it: kept";
}

// A version another program wrote with texts that long: its box, the shown-only boxes and the
// description show their starts (the description is not edited), it is found again by its
// whole key, and a save of the dialog leaves its label and description as stored.
TEST_F(LongNamesTest, AVersionShowsTheStartsOfItsTextsAndASaveKeepsThemWhole) {
    const int file = addPastChecks("Electronic Files", "f", "Cab\\",
                                   {{"FilePath", "/nowhere/f"}, {"Archived", "Yes"}});
    otherProgram()->insert("Migration", {{"ObjectID", file},
                                         {"Version", name},
                                         {"Type", "A"},
                                         {"Label", name},
                                         {"Comment", name},
                                         {"VolName", name},
                                         {"Storetype", name},
                                         {"Source", "s"},
                                         {"Destination", "d"},
                                         {"Attributes", "a"}});
    const QString descriptionStart = CatalogueLeft(name, kShownMemoLength) + QChar(0x2026);

    open({file});
    auto* versions = child<QComboBox>("MA_ArchVer");
    ASSERT_EQ(versions->count(), 1);
    EXPECT_LE(versions->itemText(0).size(), kShownTextLength + 1);
    for (const char* box : {"MA_VolName", "MA_StoreType", "MA_Label"})
        EXPECT_LE(child<QLineEdit>(box)->text().size(), kShownTextLength + 1) << box;
    auto* description = child<QPlainTextEdit>("MA_Description");
    EXPECT_EQ(description->toPlainText(), descriptionStart);
    EXPECT_TRUE(description->isReadOnly());
    emit versions->activated(0);
    EXPECT_EQ(description->toPlainText(), descriptionStart);

    showTab("Detail");
    QTest::mouseClick(child<QCheckBox>("QuickLink"), Qt::LeftButton);
    pressApply();
    EXPECT_EQ(fakes.messageBox().texts(), QStringList())
        << fakes.messageBox().texts().join("|").left(300).toStdString();
    EXPECT_EQ(field(file, "Favourite").toString(), "Yes");
    for (const char* stored : {"Label", "Comment"}) {
        EXPECT_EQ(db().scalar(QString("SELECT %1 FROM Migration").arg(stored)).toString(), name)
            << stored;
    }
}

}  // namespace
