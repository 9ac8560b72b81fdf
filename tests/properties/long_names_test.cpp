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

namespace {

using testing_support::PropertiesTest;

// Names of hundreds of thousands of characters, as another program may store them with the
// catalogue's checks off: the dialog lays out only what its captions and boxes show.
class LongNamesTest : public PropertiesTest {
  protected:
    LongNamesTest() { add("Cabinet", "Cab", {}); }

    // A row written by another program past the fields' sizes.
    int addPastChecks(const QString& type, const QString& rowName, const QString& container,
                      const engine::FieldValues& more = {}) {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        testing_support::AddObjectRow(*other, ++lastId, type, rowName, container, more);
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

}  // namespace
