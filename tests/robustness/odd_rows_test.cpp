// Rows another tool wrote with the schema's checks off (a unique index dropped, the value
// checks ignored), each chosen in turn for every action of the explorer that changes rows:
// delete, paste, move, rename and the Properties dialog's save, run through the operations'
// and the Properties dialog's own code, and the Update and Delete of the annotation its master
// shows. The rows are written before the program opens the file, and again while it has the
// file open (after the opening looked at it). Each action is either refused (the file not
// opened, or the action's own refusal) or changes nothing outside the rows the user chose: the
// chosen row, what lies beneath a chosen container, the master whose fields the Properties
// dialog shows and its annotation, and what a paste adds to its destination.
#include "catalogue/date_value.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/copy_rows.h"
#include "operations/delete_objects.h"
#include "operations/move_rows.h"
#include "platform/clock.h"
#include "properties/annotation_rows.h"
#include "properties/item_record.h"
#include "properties/property_save.h"
#include "robustness/harness.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

const QDateTime kOddRowsNow(QDate(2026, 6, 1), QTime(9, 30, 0));

// Home\ and Taxes\ with folders 2002 and Tax1, notes, an annotation and a version of note 8,
// and the destination of pastes and moves, Dest\.
QString oddRowsStart(const QString& path) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    db->execute(
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type, "
        "Description) VALUES "
        "(1, 1, 'Cabinet', 'Home', NULL, NULL, NULL), (2, 2, 'Cabinet', 'Taxes', NULL, NULL, "
        "NULL), (3, 3, 'Folder', '2002', 'Taxes\\', NULL, NULL), "
        "(6, 6, 'Folder', 'Tax1', 'Taxes\\', NULL, NULL), "
        "(7, 7, 'Memo', 'In Tax1', 'Taxes\\Tax1\\', 'Notes', 'seven'), "
        "(8, 8, 'Memo', 'Where the receipts are', 'Taxes\\2002\\', 'Notes', 'eight'), "
        "(10, 10, 'Cabinet', 'Dest', NULL, NULL, NULL), "
        "(13, 13, 'Memo', 'VICTIM row', 'Taxes\\', 'Notes', 'thirteen'), "
        "(14, 8, 'Memo', 'Where the receipts are', 'Home\\', 'Notes', NULL)");
    db->execute(
        "INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (8, 1, 'on the shelf')");
    db->execute(
        "INSERT INTO Migration (ObjectID, Source, Destination, Storetype, Attributes, Version, "
        "Type) VALUES (8, 's', 'd', 'Fixed', 'a', 'v1', 'A')");
    // Opened once by the program, as a file in use is: it holds the program's own indexes.
    AppState opened;
    GetDatabase(opened, path);
    return path;
}

constexpr const char* kDropObjectKeys =
    "DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; ";

// Each the statements that write the odd row, the last row written being the one chosen
// unless `chosen` picks another.
struct OddRow {
    const char* name;
    std::string sql;
    const char* chosen = "SELECT max(rowid) FROM Object";
    // A date another tool stored in a form of its own: the chosen row keeps it as stored through
    // every action, and a paste's copy bears the same date.
    const char* keptDate = nullptr;
};

std::vector<OddRow> oddRows() {
    const std::string insert =
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type, "
        "Status, ObjDate1) VALUES ";
    return {
        {"twin of note 8 without master",
         kDropObjectKeys + insert +
             "(8, NULL, 'Memo', 'Twin note in Home', 'Home\\', 'Notes', NULL, NULL)"},
        {"twin of note 8 in its family",
         kDropObjectKeys + insert +
             "(8, 8, 'Memo', 'Twin note in Home', 'Home\\', 'Notes', NULL, NULL)"},
        {"twin of folder 6",
         kDropObjectKeys + insert + "(6, 6, 'Folder', 'Tax1', 'Home\\', NULL, NULL, NULL)"},
        {"fraction beside 13",
         insert + "(12.6, 12.6, 'Memo', 'odd note', 'Home\\', 'Notes', NULL, NULL)"},
        {"master a fraction",
         insert + "(20, 5.5, 'Memo', 'odd copy', 'Home\\', 'Notes', NULL, NULL)"},
        {"master a text",
         insert + "(20, 'eight', 'Memo', 'odd copy', 'Home\\', 'Notes', NULL, NULL)"},
        {"identifier a blob",
         insert + "(X'0D', 13, 'Memo', 'blob note', 'Home\\', 'Notes', NULL, NULL)"},
        {"identifier past 32 bits",
         insert + "(4294967309, 4294967309, 'Memo', 'wide note', 'Home\\', 'Notes', NULL, NULL)"},
        {"master Null", insert + "(20, NULL, 'Memo', 'orphan', 'Home\\', 'Notes', NULL, NULL)"},
        {"master gone", insert + "(20, 999, 'Memo', 'lost copy', 'Home\\', 'Notes', NULL, NULL)"},
        {"master a folder",
         insert + "(20, 3, 'Memo', 'folder copy', 'Home\\', 'Notes', NULL, NULL)"},
        {"container gone",
         insert + "(20, 20, 'Memo', 'stray', 'Gone\\Away\\', 'Notes', NULL, NULL)"},
        {"folder without container",
         insert + "(20, 20, 'Folder', 'Loose', NULL, NULL, NULL, NULL)"},
        {"name past its size",
         insert + "(20, 20, 'Memo', substr(replace(hex(zeroblob(200)), '0', 'n'), 1, 300), "
                  "'Home\\', 'Notes', NULL, NULL)"},
        {"name Null", insert + "(20, 20, 'Memo', NULL, 'Home\\', 'Notes', NULL, NULL)"},
        {"date no date", insert + "(20, 20, 'Memo', 'when', 'Home\\', 'Notes', NULL, 'soon')"},
        {"status past 16 bits",
         insert + "(20, 20, 'Memo', 'nag', 'Home\\', 'Reminder', 99999, '2026-01-01 00:00:00')"},
        {"AnnoID twin on another item",
         "INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (13, 1, 'twin note')",
         "SELECT rowid FROM Object WHERE ObjectID = 8"},
        {"master cycle", insert + "(303, 304, 'Memo', 'cycle a', 'Home\\', 'Notes', NULL, NULL); " +
                             insert +
                             "(304, 303, 'Memo', 'cycle b', 'Home\\', 'Notes', NULL, NULL)"},
        {.name = "date with a T",
         .sql = insert + "(20, 20, 'Memo', 'T date', 'Home\\', 'Reminder', 0, '2026-06-01T09:00:00')",
         .keptDate = "2026-06-01T09:00:00"},
        {.name = "bare date",
         .sql = insert + "(20, 20, 'Memo', 'bare date', 'Home\\', 'Reminder', 16, '2026-05-02')",
         .keptDate = "2026-05-02"},
    };
}

// Every row of the catalogue's tables by table and engine row number, as stored.
using OddRowsState = std::map<std::pair<QString, qint64>, QString>;

OddRowsState oddRowsState(const QString& path) {
    OddRowsState rows;
    auto db = engine::Database::open(path, DatabasePassword());
    for (const char* table : {"Object", "Annotation", "Migration", "UserTab", "Custom"}) {
        const engine::RowSet read =
            db->openRecordset(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
        for (const auto& row : read.rows()) {
            QStringList fields;
            for (size_t i = 1; i < row.size(); ++i)
                fields << (row[i].isNull() ? QStringLiteral("<null>") : row[i].toString());
            rows[{QString::fromLatin1(table), row[0].toLongLong()}] = fields.join('|');
        }
    }
    return rows;
}

// One action on the chosen row, as the explorer and the Properties dialog run it.
struct OddRowAction {
    const char* name;
    // Runs the action; false when it was refused before it could write (no connection).
    std::function<bool(AppState&, const QString& path, const SelectedObject&)> run;
    bool adds = false;    // a paste: new rows in Dest\ are its own
    bool master = false;  // writes the fields of the chosen row's master, or its annotation
};

void inOddRowsErrorBox(const std::function<void()>& write) {
    try {
        write();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
}

bool saveOddRow(AppState& state, const QString& path, const SelectedObject& chosen,
                const std::function<void(PropertyEdits&)>& edit) {
    engine::Database* db = GetDatabase(state, path);
    if (!db)
        return false;
    inOddRowsErrorBox([&] {
        const std::optional<ItemRecord> row = ReadItemRecord(*db, chosen.ObjectID);
        if (!row)
            return;
        const std::optional<ItemRecord> shown =
            ReadShownRecord(*db, chosen.ObjectID, row->masterId());
        PropertyEdits edits;
        edits.name = shown->name();
        edits.description = shown->text("Description");
        edits.keywords = shown->text("Keywords");
        edits.place = shown->text("FilePath");
        edits.addressedBy = shown->text("AddressedBy");
        edits.addressTo = shown->text("AddressTo");
        edit(edits);
        SaveProperties(*db, chosen.ObjectID, row->masterId(), edits, kOddRowsNow);
    });
    return true;
}

// The Update or Delete of the first annotation that the Properties dialog lists for the chosen
// row, as its Annotation page reads and writes it.
bool annotateOddRow(AppState& state, const QString& path, const SelectedObject& chosen,
                    bool remove) {
    engine::Database* db = GetDatabase(state, path);
    if (!db)
        return false;
    inOddRowsErrorBox([&] {
        const std::optional<ItemRecord> row = ReadItemRecord(*db, chosen.ObjectID);
        if (!row)
            return;
        const std::optional<ItemRecord> shown =
            ReadShownRecord(*db, chosen.ObjectID, row->masterId());
        const std::vector<AnnotationRow> listed = ReadListedAnnotations(*db, shown->masterId());
        if (listed.empty())
            return;
        const std::optional<AnnotationRow> first = ReadAnnotation(*db, listed.front().rowNumber());
        if (!first)
            return;
        if (remove)
            DeleteAnnotationRow(*db, first->asRead);
        else
            SaveAnnotationRow(*db, shown->masterId(), &first->asRead, first->created, "edited",
                              kOddRowsNow);
    });
    return true;
}

std::vector<OddRowAction> oddRowActions() {
    return {
        {"delete",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             if (!GetDatabase(state, path))
                 return false;
             DeleteObjects(state, {chosen}, false);
             return true;
         }},
        {"paste",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             engine::Database* db = GetDatabase(state, path);
             if (db)
                 inOddRowsErrorBox([&] { CopyRows(*db, {chosen}, "Dest\\", kOddRowsNow.date()); });
             return db != nullptr;
         },
         true},
        {"move",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             engine::Database* db = GetDatabase(state, path);
             if (db)
                 inOddRowsErrorBox([&] { MoveRows(*db, {chosen}, "Dest\\"); });
             return db != nullptr;
         }},
        {"rename",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             return saveOddRow(state, path, chosen, [](PropertyEdits& e) { e.name = "Renamed"; });
         },
         false, true},
        {"properties save",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             return saveOddRow(state, path, chosen,
                               [](PropertyEdits& e) { e.description = "edited"; });
         },
         false, true},
        {"annotation update",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             return annotateOddRow(state, path, chosen, false);
         },
         false, true},
        {"annotation delete",
         [](AppState& state, const QString& path, const SelectedObject& chosen) {
             return annotateOddRow(state, path, chosen, true);
         },
         false, true},
    };
}

class OddRowsTest : public ::testing::Test {
  protected:
    OddRowsTest() {
        platform::SetClock([] { return kOddRowsNow; });
    }
    ~OddRowsTest() override { platform::SetClock({}); }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
};

// The odd row written into the file at path by another tool, and the row chosen of it as the
// lists read it.
struct ChosenOddRow {
    SelectedObject chosen;
    qint64 rowNumber = 0;
    QVariant masterId;
    QString path;  // of a chosen container
};

ChosenOddRow writeOddRow(const QString& path, const OddRow& row, bool asListed = false) {
    ChosenOddRow written;
    auto db = engine::Database::open(path, DatabasePassword());
    db->execute("PRAGMA ignore_check_constraints = ON");
    for (const QString& statement : QString::fromStdString(row.sql).split("; ", Qt::SkipEmptyParts))
        db->execute(statement);
    written.rowNumber = db->scalar(QString::fromLatin1(row.chosen)).toLongLong();
    const engine::RowSet read = db->openRecordset(
        "SELECT ObjectID, MasterID, ObjectType, ObjectContainer, ObjectName FROM Object "
        "WHERE rowid = ?",
        {written.rowNumber});
    // As the lists read the row: the identifier at 32 bits. Or, `asListed`, as the lists now
    // read it, by the identifiers' reader: a row whose identifier the program cannot hold is
    // listed nowhere, and the user reaches it through its container.
    written.chosen = {read.value("ObjectID").toInt(), read.value("ObjectType").toString(),
                      read.value("ObjectContainer").toString()};
    written.masterId = read.value("MasterID");
    if (written.chosen.ObjectType == object_type::Folder ||
        written.chosen.ObjectType == object_type::Cabinet)
        written.path = written.chosen.ObjectContainer + read.value("ObjectName").toString() + "\\";
    if (asListed && !HeldIdentifier(read.value("ObjectID")) &&
        !written.chosen.ObjectContainer.isEmpty()) {
        const QString container = written.chosen.ObjectContainer;
        const qsizetype cut = container.lastIndexOf('\\', -2);
        const engine::RowSet holder = db->openRecordset(
            "SELECT rowid, ObjectID, MasterID, ObjectType, ObjectName FROM Object WHERE "
            "ObjectType IN ('Cabinet', 'Folder') AND ObjectName = ? AND coalesce(ObjectContainer, "
            "'') = ?",
            {container.mid(cut + 1).chopped(1), container.left(cut + 1)});
        written.rowNumber = holder.value("rowid").toLongLong();
        written.chosen = {holder.value("ObjectID").toInt(), holder.value("ObjectType").toString(),
                          cut < 0 ? QString() : container.left(cut + 1)};
        written.masterId = holder.value("MasterID");
        written.path = container;
        written.chosen.ObjectName = holder.value("ObjectName").toString();
    } else if (asListed) {
        written.chosen.ObjectName = read.value("ObjectName").toString();
    }
    // The lists collect the row with its engine row number, which the actions check it by.
    if (asListed)
        written.chosen.RowNumber = written.rowNumber;
    return written;
}

// The rows the user chose: the row, and what lies beneath a container.
std::set<std::pair<QString, qint64>> chosenRowsOf(const QString& path, const ChosenOddRow& row) {
    std::set<std::pair<QString, qint64>> chosen{{"Object", row.rowNumber}};
    if (row.path.isEmpty())
        return chosen;
    auto db = engine::Database::open(path, DatabasePassword());
    const engine::RowSet beneath = db->openRecordset(
        "SELECT rowid FROM Object WHERE substr(ObjectContainer, 1, length(?)) = ?",
        {row.path, row.path});
    for (const auto& r : beneath.rows())
        chosen.insert({"Object", r[0].toLongLong()});
    return chosen;
}

// The master whose fields and annotations the Properties dialog shows for the chosen row: of
// the rows bearing its MasterID, one that is its own master, with that master's annotations.
void addMasterRows(const QString& path, const QVariant& masterId,
                   std::set<std::pair<QString, qint64>>& own) {
    if (masterId.typeId() != QMetaType::Int && masterId.typeId() != QMetaType::LongLong)
        return;
    auto db = engine::Database::open(path, DatabasePassword());
    const engine::RowSet masters = db->openRecordset(
        "SELECT rowid FROM Object WHERE ObjectID = ? AND typeof(ObjectID) = 'integer' AND "
        "MasterID = ObjectID",
        {masterId});
    for (const auto& r : masters.rows())
        own.insert({"Object", r[0].toLongLong()});
    const engine::RowSet annotations =
        db->openRecordset("SELECT rowid FROM Annotation WHERE ObjectID = ?", {masterId});
    for (const auto& r : annotations.rows())
        own.insert({"Annotation", r[0].toLongLong()});
}

struct OddRowsFigures {
    int rows = 0;
    int actions = 0;
    int notOpened = 0;
    int refusedByAction = 0;
    int done = 0;
    int reachedOthers = 0;
};

// Each action on each odd row, the row written before the program opens the file or, with
// `whileOpen`, after the program opened it and before the action.
OddRowsFigures actOnOddRows(testing_support::FakeServices& fakes,
                            testing_support::TempFolder& folder, bool whileOpen) {
    const QString start = oddRowsStart(folder.path("start.vyx"));
    const QString odd = folder.path("odd.vyx");
    const QString path = folder.path("acted.vyx");
    OddRowsFigures figures;
    for (const OddRow& row : oddRows()) {
        QFile::remove(odd);
        EXPECT_TRUE(QFile::copy(start, odd));
        const ChosenOddRow written = writeOddRow(odd, row, whileOpen);
        ++figures.rows;
        for (const OddRowAction& action : oddRowActions()) {
            SCOPED_TRACE(std::string(row.name) + ", " + action.name);
            QFile::remove(path);
            EXPECT_TRUE(QFile::copy(whileOpen ? start : odd, path));
            ++figures.actions;
            fakes.messageBox().clear();
            bool opened = false;
            OddRowsState before;
            std::set<std::pair<QString, qint64>> own;
            {
                AppState state;
                if (whileOpen) {
                    // Opened by the program, then written by another tool meanwhile.
                    EXPECT_TRUE(GetDatabase(state, path));
                    writeOddRow(path, row);
                }
                before = oddRowsState(path);
                own = chosenRowsOf(path, written);
                if (action.master)
                    addMasterRows(path, written.masterId, own);
                opened = action.run(state, path, written.chosen);
                state.CurrentDb.close();
            }
            const SelectedObject& chosen = written.chosen;
            const OddRowsState after = oddRowsState(path);
            QStringList others;
            for (const auto& [key, fields] : before) {
                if (own.count(key))
                    continue;
                const auto now = after.find(key);
                if (now == after.end())
                    others << "gone: " + key.first + " " + fields;
                else if (now->second != fields)
                    others << "changed: " + key.first + " " + fields + " -> " + now->second;
            }
            // A delete takes the annotations and versions of the chosen master with it.
            for (const auto& [key, fields] : after) {
                if (before.count(key))
                    continue;
                if (!(action.adds && key.first == "Object" && fields.contains("|Dest\\")))
                    others << "added: " + key.first + " " + fields;
            }
            if (action.name == std::string("delete")) {
                others.erase(std::remove_if(
                                 others.begin(), others.end(),
                                 [&](const QString& line) {
                                     return line.startsWith("gone: Annotation " +
                                                            QString::number(chosen.ObjectID) +
                                                            "|") ||
                                            line.startsWith("gone: Migration " +
                                                            QString::number(chosen.ObjectID) + "|");
                                 }),
                             others.end());
            }
            if (row.keptDate) {
                auto db = engine::Database::open(path, DatabasePassword());
                const QVariant kept = db->scalar(
                    "SELECT CAST(ObjDate1 AS TEXT) FROM Object WHERE rowid = ?", {written.rowNumber});
                if (!kept.isNull()) {
                    EXPECT_EQ(kept.toString(), row.keptDate);
                }
                const engine::RowSet copies = db->openRecordset(
                    "SELECT ObjDate1 FROM Object WHERE ObjectContainer = "
                    "'Dest\\' AND rowid <> ?",
                    {written.rowNumber});
                EXPECT_EQ(copies.recordCount(), action.adds ? 1 : 0) << "a paste copies it";
                for (const auto& copy : copies.rows()) {
                    EXPECT_EQ(engine::StoredClockReading(copy[0]),
                              engine::StoredClockReading(QString(row.keptDate)));
                }
            }
            EXPECT_TRUE(others.isEmpty()) << others.join("\n").toStdString();
            figures.reachedOthers += others.isEmpty() ? 0 : 1;
            if (!opened)
                ++figures.notOpened;
            else if (after == before)
                ++figures.refusedByAction;
            else
                ++figures.done;
        }
    }
    return figures;
}

void printOddRowsFigures(const char* when, const OddRowsFigures& figures) {
    testing_support::PrintFigures(
        when,
        {QString("%1 odd rows").arg(figures.rows), QString("%1 actions tried").arg(figures.actions),
         QString("%1 refused at the opening").arg(figures.notOpened),
         QString("%1 refused or changing nothing").arg(figures.refusedByAction),
         QString("%1 done on the chosen rows").arg(figures.done),
         QString("%1 reaching other rows").arg(figures.reachedOthers)});
}

TEST_F(OddRowsTest, EveryActionOnARowWrittenWithTheChecksOffIsRefusedOrReachesOnlyTheChosenRows) {
    printOddRowsFigures("odd rows", actOnOddRows(fakes, folder, false));
}

TEST_F(OddRowsTest, EveryActionOnARowWrittenWhileTheFileIsOpenIsRefusedOrReachesOnlyTheChosenRows) {
    printOddRowsFigures("odd rows written while open", actOnOddRows(fakes, folder, true));
}

}  // namespace
