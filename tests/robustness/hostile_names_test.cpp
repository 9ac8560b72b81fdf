// Names and search texts made of what SQL, patterns and paths treat specially, run through the
// real adds of the New and Register dialogs and the Search window's query: each name is
// either stored exactly as typed in a whole row or refused with a message that says why, and
// nothing it names reaches the rows of another folder.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "platform/clock.h"
#include "registration/links_page.h"
#include "registration/memo_page.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "robustness/harness.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/item_rows.h"
#include "views/search_query.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 30, 0));

// Names that a LIKE, a pattern, a path or a quoted SQL text would take for something else, and
// texts at the edges of what the fields hold.
QStringList hostileNames() {
    return {
        "'",
        "O'Brien",
        "\"quoted\"",
        "*",
        "a*",
        "?",
        "#1",
        "[",
        "]",
        "[a]",
        "[!a]",
        "%",
        "a%b",
        "_",
        "a_b",
        "\\",
        "a\\b",
        "..",
        "..\\..",
        " leading",
        "trailing ",
        "   ",
        QString(255, 'n'),
        QString(256, 'n'),
        QString::fromUtf8("Ελληνικά"),
        QString::fromUtf8("日本語の名前"),
        QString::fromUtf8("Привет"),
        QString("tab\there"),
        QString("bell\x07") + "x",
        QString("nul") + QChar(0) + "x",
        QString::fromUtf8("\u202Eevil.txt"),
        QString::fromUtf8("\u200Fright-to-left\u200E"),
        "'; DROP TABLE Object; --",
        "a' OR '1'='1",
    };
}

QStringList rowsOf(engine::Database& db) {
    QStringList rows;
    const engine::RowSet all = db.openRecordset("SELECT * FROM Object ORDER BY ObjectID");
    for (const auto& row : all.rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// Starts with a literal prefix, ignoring ASCII letter case as the catalogue does.
bool beneath(const QString& container, const QString& key) {
    return container.left(key.size()).compare(key, Qt::CaseInsensitive) == 0;
}

class HostileNameTest : public ::testing::Test {
  protected:
    HostileNameTest() {
        platform::SetClock([] { return kNow; });
        start = testing_support::MakeCatalogue(folder.path("start.vyx"));
        auto db = engine::Database::open(start, DatabasePassword());
        using testing_support::AddObjectRow;
        // Neighbours that a wildcard or an unescaped prefix would take in.
        int id = 0;
        AddObjectRow(*db, ++id, "Cabinet", "Cab", {});
        for (const char* name : {"a", "ab", "A_b", "axb", "a%b2", "n"}) {
            AddObjectRow(*db, ++id, "Folder", name, "Cab\\");
            AddObjectRow(*db, ++id, "Memo", QString("in %1").arg(name),
                         QString("Cab\\%1\\").arg(name), {{"Type", "Notes"}});
        }
    }
    ~HostileNameTest() override { platform::SetClock({}); }

    // A fresh copy of the starting catalogue, current in a state of its own.
    void fresh() {
        dialogs();
        CloseExplorer(*state);
        state.reset();
        path = folder.path(QString("c%1.vyx").arg(++copies));
        QFile::copy(start, path);
        state = std::make_unique<AppState>();
        state->CurrentDbPath = path;
        state->DbConnected = true;
        state->ShortDateFormat = "yyyy-MM-dd";
    }
    void dialogs() {
        newFolder.reset();
        registerDialog.reset();
    }
    engine::Database& db() { return *GetDatabase(*state, path); }
    template <class T>
    static T* child(QWidget* in, const char* name) {
        T* found = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A box takes no more than its field holds: what it shows is what the user typed.
    void typeInto(QLineEdit* box, const QString& name) {
        box->setText(name);
        typed = box->text();
    }

    // Adds a cabinet (folderIn empty) or a folder through the New dialog.
    void addContainer(const QString& folderIn, const QString& name) {
        if (!folderIn.isEmpty()) {
            InitDisplay(*state);
            SetExplorerCurrentFolder(folderIn);
        }
        newFolder = std::make_unique<NewFolderDialog>(*state);
        newFolder->show();
        QCoreApplication::processEvents();
        if (folderIn.isEmpty()) {
            typeInto(child<QLineEdit>(newFolder.get(), "Text3"), name);
            child<QPushButton>(newFolder.get(), "Command1")->click();
        } else {
            child<QTabBar>(newFolder.get(), "TabStrip1")->setCurrentIndex(1);
            QCoreApplication::processEvents();
            typeInto(child<QLineEdit>(newFolder.get(), "Text8"), name);
            child<QPushButton>(newFolder.get(), "Command4")->click();
        }
        dialogs();
    }
    void addMemo(const QString& location, const QString& name) {
        registerDialog = std::make_unique<RegisterDialog>(*state);
        registerDialog->show();
        registerDialog->memoPage()->setLocation(location);
        child<QRadioButton>(registerDialog.get(), "Notes")->click();
        typeInto(child<QLineEdit>(registerDialog.get(), "txtMiscName"), name);
        child<QPushButton>(registerDialog.get(), "Command7")->click();
        dialogs();
    }
    void addLink(const QString& location, const QString& name) {
        registerDialog = std::make_unique<RegisterDialog>(*state);
        registerDialog->show();
        child<QTabBar>(registerDialog.get(), "TabStrip1")->setCurrentIndex(2);
        registerDialog->linksPage()->setLocation(location);
        typeInto(child<QLineEdit>(registerDialog.get(), "ILinkName"), name);
        child<QLineEdit>(registerDialog.get(), "Text20")->setText("http://example.org/page");
        child<QPushButton>(registerDialog.get(), "Command13")->click();
        dialogs();
    }

    // The add left the rows as they were and said why in words of its own, or wrote one whole
    // row holding the name exactly as typed. Returns whether it was written.
    bool storedWholeOrRefused(const QStringList& before, const QString& type,
                              const QVariant& container) {
        const QString name = typed;
        const QStringList after = rowsOf(db());
        const QStringList boxes = fakes.messageBox().texts();
        fakes.messageBox().clear();
        if (after == before) {
            EXPECT_EQ(boxes.size(), 1) << "refused without one message";
            for (const QString& text : boxes)
                EXPECT_FALSE(text.startsWith("Error #"))
                    << "a refusal in engine words: " << text.toStdString();
            ++refusals;
            return false;
        }
        EXPECT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after.mid(0, before.size()), before) << "another row was changed";
        const engine::RowSet row = db().openRecordset(
            "SELECT ObjectName, ObjectType, ObjectContainer FROM Object ORDER BY ObjectID DESC "
            "LIMIT 1");
        EXPECT_EQ(row["ObjectName"].toString(), name) << "not stored as typed";
        EXPECT_EQ(row["ObjectType"].toString(), type);
        EXPECT_EQ(row["ObjectContainer"], container);
        ++written;
        return true;
    }

    // Everything the search finds below `key` lies below it; every item that lies there and
    // whose name holds `text` as a pattern is found.
    void searchStaysBeneath(const QString& key, const QString& text) {
        const SearchResult found = SearchByText(db(), "objectname", text, "All", key);
        const engine::Pattern pattern = engine::Pattern::fromText("*" + text + "*");
        QSet<int> expected;
        const engine::RowSet all =
            db().openRecordset("SELECT ObjectID, ObjectName, ObjectContainer FROM Object");
        for (const auto& row : all.rows()) {
            if (!row[2].isNull() && beneath(row[2].toString(), key) &&
                pattern.matches(row[1].toString()))
                expected.insert(row[0].toInt());
        }
        QSet<int> hits;
        for (const SearchHit& hit : found.hits) {
            EXPECT_TRUE(beneath(hit.container, key))
                << hit.name.toStdString() << " in " << hit.container.toStdString();
            hits.insert(hit.objectId);
        }
        EXPECT_EQ(hits, expected) << "searching " << text.toStdString() << " below "
                                  << key.toStdString();
        ++searches;
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    QString start;
    QString path;
    int copies = 0;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<NewFolderDialog> newFolder;
    std::unique_ptr<RegisterDialog> registerDialog;
    QString typed;
    int refusals = 0;
    int written = 0;
    int searches = 0;
};

TEST_F(HostileNameTest, NamesAreStoredAsTypedOrRefusedAndStayInTheirOwnFolder) {
    int names = 0;
    for (const QString& name : hostileNames()) {
        SCOPED_TRACE(QString("name [%1] of %2 characters")
                         .arg(name.left(40))
                         .arg(name.size())
                         .toStdString());
        ++names;
        fresh();
        QStringList before = rowsOf(db());
        addContainer({}, name);
        storedWholeOrRefused(before, "Cabinet", QVariant());

        before = rowsOf(db());
        addContainer("Cab\\", name);
        const QStringList neighbours = before;
        if (!storedWholeOrRefused(before, "Folder", "Cab\\"))
            continue;
        const QString folderName = typed;
        const QString key = "Cab\\" + folderName + "\\";
        before = rowsOf(db());
        addMemo(key, name);
        storedWholeOrRefused(before, "Memo", key);
        before = rowsOf(db());
        addLink(key, name);
        storedWholeOrRefused(before, "Internet Links", key);

        // The new folder lists its own items and nothing of its neighbours'.
        for (const ItemRow& row :
             ReadContainerRows(db(), key, false, [](const QString&) { return false; }))
            EXPECT_TRUE(!row.name().isEmpty() && name.startsWith(row.name()))
                << "listed in " << key.toStdString();
        // The neighbours' rows are untouched.
        const QStringList now = rowsOf(db());
        EXPECT_EQ(now.mid(0, neighbours.size()), neighbours);

        searchStaysBeneath(key, "");
        searchStaysBeneath(key, "*");
        searchStaysBeneath("Cab\\", folderName);
        searchStaysBeneath("Cab\\a\\", folderName);
    }
    // Search texts on their own, over the starting catalogue.
    fresh();
    for (const QString& text : hostileNames()) {
        SCOPED_TRACE(text.toStdString());
        searchStaysBeneath("Cab\\", text);
        searchStaysBeneath("Cab\\a\\", text);
        searchStaysBeneath("Cab\\A_b\\", text);
    }
    dialogs();
    CloseExplorer(*state);
    testing_support::PrintFigures(
        "hostile names",
        {QString("%1 names").arg(names), QString("%1 rows written whole").arg(written),
         QString("%1 refused with a message").arg(refusals), QString("%1 searches").arg(searches)});
}

}  // namespace
