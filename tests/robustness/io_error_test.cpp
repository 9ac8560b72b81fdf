// Every write operation of the program, run over a file layer that fails its Nth write, sync or
// read, or finds the disk full, for N = 1, 2, ... until the operation gets through without
// meeting the fault. After each failure the operation must have said so in a box and left every
// file as it was before; an operation that met no fault must have done exactly what a run
// without the failing layer does.
#include "app/change_password_dialog.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/login_digest.h"
#include "catalogue/object_row.h"
#include "operations/copy_rows.h"
#include "operations/delete_item.h"
#include "operations/delete_objects.h"
#include "operations/move_rows.h"
#include "operations/operations_entry.h"
#include "platform/clock.h"
#include "properties/item_record.h"
#include "properties/properties_dialog.h"
#include "properties/property_save.h"
#include "registration/file_rows.h"
#include "registration/links_page.h"
#include "registration/memo_page.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "registration/register_files.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_window.h"
#include "robustness/harness.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/catalogue_files_backup.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/failing_vfs.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/catalogue_file_dialog.h"
#include "views/explorer_entry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace {

using testing_support::FailingFileLayer;
using testing_support::FileFault;
using testing_support::FolderSnapshot;

const QDateTime kClockNow(QDate(2026, 6, 1), QTime(9, 30, 0));

// One attempt of one operation: a fresh copy of the starting catalogue in a folder of its own,
// the program's state over it, and whatever windows the operation is driven through.
struct Scene {
    explicit Scene(testing_support::FakeMessageBox& boxes) : boxes(boxes) {
        catalogueFolder = root.path("catalogue");
        filesFolder = root.path("drive");
        QDir().mkpath(catalogueFolder);
        QDir().mkpath(filesFolder);
        path = catalogueFolder + "/c.vyx";
        state.CurrentDbPath = path;
        state.DbConnected = true;
        state.CurrentLoginName = "alice";
        state.ShortDateFormat = "yyyy-MM-dd";
        state.ProgramFolder = filesFolder + "/";
    }
    ~Scene() { closeAll(); }

    engine::Database& db() { return *GetDatabase(state, path); }
    template <class T>
    T* child(QWidget* in, const char* name) {
        T* found = in->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(std::string("no control ") + name);
        return found;
    }
    // Lets go of every window and of the connection, so that the files can be looked at.
    void closeAll() {
        properties.reset();
        newFolder.reset();
        registerDialog.reset();
        reminders.reset();
        changePassword.reset();
        CloseExplorer(state);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.CurrentDb.close();
    }

    testing_support::FakeMessageBox& boxes;
    testing_support::TempFolder root;
    QString catalogueFolder;
    QString filesFolder;
    QString path;
    AppState state;
    std::unique_ptr<NewFolderDialog> newFolder;
    std::unique_ptr<RegisterDialog> registerDialog;
    std::unique_ptr<ReminderWindow> reminders;
    std::unique_ptr<ChangePasswordDialog> changePassword;
    std::unique_ptr<PropertiesDialog> properties;
};

// A write operation as the user starts it. `prepare` runs on the fresh copy without faults
// (opening windows, typing entries, damaging the file for a repair); `act` is the user's last
// step, run over the failing layer. A failure must show a box whose text holds `failureWords`.
//
// An operation added to the program gets one more entry in Operations() below: its prepare
// brings the scene to the moment before the user's click (select rows, fill the
// SelectionList or the clipboard, open the dialog), its act makes the click or calls the
// command (PasteClipboard(state), DeleteSelection(state), the Properties dialog's OK).
struct WriteOperation {
    const char* name;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> act;
    // For an operation on many items, each of them its own write: whether the files, neither
    // as before nor as after, are a state that the boxes account for.
    std::function<bool(const QString& outcome, const QString& before, const QString& after,
                       const QStringList& boxes)>
        accountedFor = {};
    // False for an operation that, as designed, ends silently on a failure (the status
    // automation, which runs on every tick of the wake-up timer).
    bool reportsFailure = true;
};

// Each file of a registration was either written or named in the final message, never both,
// and nothing else changed.
bool eachFileWrittenOrNamed(const QString& outcome, const QString& before, const QString&,
                            const QStringList& boxes) {
    const QStringList lines = outcome.split('\n');
    const QStringList old = before.split('\n');
    for (const QString& line : old)
        if (!lines.contains(line))
            return false;
    const QStringList names = {"a.txt", "b.txt", "c.txt"};
    const QString told = boxes.join('\n');
    for (const QString& line : lines) {
        if (old.contains(line))
            continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const QString& name) { return line.contains("|" + name + "|"); }))
            return false;
    }
    for (const QString& name : names) {
        const bool written = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return !old.contains(line) && line.contains("|" + name + "|");
        });
        if (written == told.contains(name + ":"))
            return false;
    }
    return true;
}

// The starting catalogue: two cabinets, a folder, a current reminder, a reminder past its end,
// a note with an annotation, and a login.
QString makeStartingCatalogue(const QString& path) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    using testing_support::AddObjectRow;
    AddObjectRow(*db, 1, "Cabinet", "Cab", {});
    AddObjectRow(*db, 2, "Folder", "Sub", "Cab\\");
    AddObjectRow(*db, 3, "Cabinet", "Cab2", {});
    AddObjectRow(*db, 4, "Memo", "Call the bank", "Cab\\",
                 {{"Type", "Reminder"},
                  {"ObjDate1", kClockNow.addDays(-1)},
                  {"ObjDate2", kClockNow.addDays(2)},
                  {"FilePath", "Active"},
                  {"Status", 0}});
    AddObjectRow(*db, 5, "Memo", "Old reminder", "Cab\\Sub\\",
                 {{"Type", "Reminder"},
                  {"ObjDate1", kClockNow.addDays(-9)},
                  {"ObjDate2", kClockNow.addDays(-2)},
                  {"FilePath", "Active"},
                  {"Status", 0}});
    AddObjectRow(*db, 6, "Memo", "A note", "Cab\\", {{"Type", "Notes"}});
    db->insert("Annotation", {{"AnnoID", 1}, {"ObjectID", 6}, {"Annotation", "kept"}});
    db->execute("DELETE FROM UserTab");
    db->insert("UserTab", {{"LoginName", "alice"}, {"LoginPassword", DigestLoginPassword("old")}});
    return path;
}

// Every row is as before or as after, none lost or added: each status write is whole.
bool eachRowBeforeOrAfter(const QString& outcome, const QString& before, const QString& after,
                          const QStringList&) {
    const QStringList lines = outcome.split('\n');
    const QStringList old = before.split('\n');
    const QStringList done = after.split('\n');
    if (lines.size() != old.size())
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return old.contains(line) || done.contains(line);
    });
}

// A repair that met a failing read salvaged fewer rows, as it would from a damaged page: the
// damaged original is kept as it was, the repaired file is sound, holds nothing the original
// did not, and the user was told what was kept.
bool repairedFromWhatCouldBeRead(const QString& outcome, const QString&, const QString& after,
                                 const QStringList& boxes) {
    const QStringList lines = outcome.split('\n');
    const QStringList done = after.split('\n');
    const auto kept = std::find_if(done.begin(), done.end(), [](const QString& line) {
        return line.startsWith("c.vyx.damaged: bytes");
    });
    if (kept == done.end() || !lines.contains(*kept) || !lines.contains("c.vyx: catalogue"))
        return false;
    if (std::none_of(boxes.begin(), boxes.end(), [](const QString& text) {
            return text.startsWith("The database was repaired.");
        }))
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return !line.startsWith("  ") || done.contains(line);
    });
}

// The lines of one file of a snapshot (its header and what follows it up to the next file's),
// and the snapshot's other lines.
std::pair<QStringList, QStringList> takeFileSection(const QStringList& lines, const QString& name) {
    const auto isHeader = [](const QString& line) {
        const qsizetype colon = line.indexOf(": ");
        return colon > 0 && !line.left(colon).contains(' ') &&
               (line.mid(colon) == ": catalogue" || line.mid(colon).startsWith(": bytes "));
    };
    QStringList section;
    QStringList rest;
    bool inside = false;
    for (const QString& line : lines) {
        if (isHeader(line))
            inside = line.startsWith(name + ": ");
        (inside ? section : rest) << line;
    }
    return {section, rest};
}

// A new catalogue file that was made whole before the check that follows failed and said so;
// or a catalogue unreadable on the failing disk when it was opened (the current one opened
// again, or the new one at its first check), repaired at the user's word with its original
// kept and nothing else changed.
bool madeBeforeTheCheckFailed(const QString& outcome, const QString& before, const QString& after,
                              const QStringList& boxes) {
    if (boxes.isEmpty())
        return false;
    const QStringList lines = outcome.split('\n');
    const auto keptOriginal = [&](const QString& name) {
        return lines.contains(name + ": catalogue") &&
               std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                   return line.startsWith(name + ".damaged: bytes");
               });
    };
    const QStringList old = before.split('\n');
    if (std::any_of(boxes.begin(), boxes.end(), [](const QString& text) {
            return text.startsWith("The database was repaired.");
        })) {
        if (keptOriginal("c.vyx"))
            return true;
        // The new file repaired whole, as the run without faults made it, its original kept
        // beside it, and every other file as before.
        const auto [newFile, rest] = takeFileSection(lines, "new.vyx");
        QStringList others;
        for (const QString& line : rest)
            if (!line.startsWith("new.vyx.damaged: bytes"))
                others << line;
        return keptOriginal("new.vyx") && others == old &&
               newFile == takeFileSection(after.split('\n'), "new.vyx").first;
    }
    return lines.contains("new.vyx: catalogue") &&
           std::all_of(old.begin(), old.end(),
                       [&](const QString& line) { return lines.contains(line); });
}

// A write of the data layer as its window runs it: a failure goes to the common error box.
void inErrorBox(const std::function<void()>& write) {
    try {
        write();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
}

// The folder Cab\Sub\ with the reminder in it, as collected for copy, cut or delete.
const SelectedObject kSub{2, object_type::Folder, "Cab\\"};

// The clipboard holding Cab\Sub\, cut or copied, and the explorer listing Cab2\, where it is
// pasted.
void clipboardForPaste(Scene& s, std::int16_t operation) {
    InitDisplay(s.state);
    ListExplorerContainer("Cab2\\");
    s.state.TreeHasFocus = false;
    s.state.SelectionList = {kSub};
    s.state.PendingOperation = operation;
    s.state.ClipboardFull = true;
}

// The Properties dialog's OK on row `id`, with the boxes as shown but for `edit`.
void saveProperties(Scene& s, std::int32_t id, const std::function<void(PropertyEdits&)>& edit) {
    inErrorBox([&] {
        const std::optional<ItemRecord> row = ReadItemRecord(s.db(), id);
        if (!row)
            throw std::logic_error("no row to edit");
        PropertyEdits edits;
        edits.name = row->name();
        edits.description = row->text("Description");
        edits.keywords = row->text("Keywords");
        edits.quickLink = row->text("Favourite") == "Yes";
        edits.place = row->text("FilePath");
        edits.start = row->value("ObjDate1").toDateTime();
        edits.end = row->value("ObjDate2").toDateTime();
        edits.addressedBy = row->text("AddressedBy");
        edits.addressTo = row->text("AddressTo");
        edit(edits);
        SaveProperties(s.db(), id, row->masterId(), edits, kClockNow);
    });
}

std::vector<WriteOperation> Operations() {
    std::vector<WriteOperation> ops;
    ops.push_back({"add cabinet",
                   [](Scene& s) {
                       s.newFolder = std::make_unique<NewFolderDialog>(s.state);
                       s.newFolder->show();
                       QCoreApplication::processEvents();
                       s.child<QLineEdit>(s.newFolder.get(), "Text3")->setText("New cabinet");
                   },
                   [](Scene& s) { s.child<QPushButton>(s.newFolder.get(), "Command1")->click(); }});
    ops.push_back({"add folder",
                   [](Scene& s) {
                       InitDisplay(s.state);
                       SetExplorerCurrentFolder("Cab\\Sub\\");
                       s.newFolder = std::make_unique<NewFolderDialog>(s.state);
                       s.newFolder->show();
                       QCoreApplication::processEvents();
                       s.child<QTabBar>(s.newFolder.get(), "TabStrip1")->setCurrentIndex(1);
                       QCoreApplication::processEvents();
                       s.child<QLineEdit>(s.newFolder.get(), "Text8")->setText("Deeper");
                   },
                   [](Scene& s) { s.child<QPushButton>(s.newFolder.get(), "Command4")->click(); }});
    ops.push_back(
        {"register link",
         [](Scene& s) {
             s.registerDialog = std::make_unique<RegisterDialog>(s.state);
             s.registerDialog->show();
             s.child<QTabBar>(s.registerDialog.get(), "TabStrip1")->setCurrentIndex(2);
             s.registerDialog->linksPage()->setLocation("Cab\\");
             s.child<QLineEdit>(s.registerDialog.get(), "ILinkName")->setText("News");
             s.child<QLineEdit>(s.registerDialog.get(), "Text20")
                 ->setText("http://example.org/news");
             s.child<QCheckBox>(s.registerDialog.get(), "Check1")->setChecked(true);
         },
         [](Scene& s) { s.child<QPushButton>(s.registerDialog.get(), "Command13")->click(); }});
    ops.push_back(
        {"register memo",
         [](Scene& s) {
             s.registerDialog = std::make_unique<RegisterDialog>(s.state);
             s.registerDialog->show();
             s.registerDialog->memoPage()->setLocation("Cab\\Sub\\");
             s.child<QRadioButton>(s.registerDialog.get(), "Reminder")->click();
             s.child<QLineEdit>(s.registerDialog.get(), "txtMiscName")->setText("Renew passport");
         },
         [](Scene& s) { s.child<QPushButton>(s.registerDialog.get(), "Command7")->click(); }});
    ops.push_back({"register files",
                   [](Scene& s) {
                       s.state.SelectedFiles.clear();
                       for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
                           const QString file = testing_support::WriteFile(
                               s.filesFolder + "/" + QString::fromLatin1(name), "text");
                           FileRecord record;
                           GetFileDetails(s.state, record, file);
                           // The files are made afresh for each attempt: their times are set
                           // so that every attempt registers the same rows.
                           record.DateCreated = record.DateLastAccessed = record.DateLastModified =
                               kClockNow.addDays(-30);
                           s.state.SelectedFiles.push_back(record);
                       }
                       s.db();
                   },
                   [](Scene& s) {
                       FileRegistration what;
                       what.container = "Cab2\\";
                       what.folderPath = s.filesFolder;
                       what.keywords = "kw";
                       RegisterElectronicFiles(s.state, what);
                   },
                   eachFileWrittenOrNamed});
    ops.push_back({"reminder status chosen",
                   [](Scene& s) {
                       s.reminders =
                           std::make_unique<ReminderWindow>(s.state, ReminderKind::Reminders);
                       s.reminders->show();
                       s.reminders->LoadReminderList();
                   },
                   [](Scene& s) {
                       auto* box = s.child<QComboBox>(s.reminders.get(), "cbStatus");
                       const int index = box->findText("Stopped");
                       box->setCurrentIndex(index);
                       emit box->activated(index);
                   }});
    ops.push_back({"reminder statuses brought up to date", [](Scene& s) { s.db(); },
                   [](Scene& s) { UpdateReminderStatus(s.state, "Reminder"); },
                   eachRowBeforeOrAfter, false});
    ops.push_back(
        {"delete in the reminders window",
         [](Scene& s) {
             s.reminders = std::make_unique<ReminderWindow>(s.state, ReminderKind::Reminders);
             s.reminders->show();
             s.reminders->LoadReminderList();
         },
         [](Scene& s) { s.child<QPushButton>(s.reminders.get(), "cmdDelete")->click(); }});
    ops.push_back({"change login",
                   [](Scene& s) {
                       s.changePassword = std::make_unique<ChangePasswordDialog>(s.state);
                       s.child<QLineEdit>(s.changePassword.get(), "TxtOldPwd")->setText("old");
                       s.child<QLineEdit>(s.changePassword.get(), "TxtNewPwd")->setText("new");
                       s.child<QLineEdit>(s.changePassword.get(), "txtRePwd")->setText("new");
                   },
                   [](Scene& s) { s.changePassword->onOkClicked(); }});
    ops.push_back({"backup",
                   [](Scene& s) {
                       s.db();
                       auto files = std::make_shared<testing_support::FakeFileDialog>();
                       files->answers.push_back(s.catalogueFolder + "/backup.vyx");
                       platform::CurrentServices().setFileDialog(files);
                   },
                   [](Scene& s) {
                       BackupCatalogue(s.state,
                                       GetdbName(s.state, CatalogueFileCall::BackupDatabase));
                       platform::CurrentServices().setFileDialog(nullptr);
                   }});
    ops.push_back({"repair",
                   [](Scene& s) {
                       s.state.CurrentDbPath.clear();
                       // A page of the Migration table's definition: the repair keeps a
                       // catalogue (one that loses the Object table is refused instead).
                       testing_support::OverwritePages(s.path, 9, 1, 7);
                   },
                   [](Scene& s) { GetDatabase(s.state, s.path); }, repairedFromWhatCouldBeRead});
    ops.push_back(
        {"create catalogue file", [](Scene& s) { s.db(); },
         [](Scene& s) { CatalogueFiles(s.state).createDB(s.catalogueFolder + "/new.vyx"); },
         madeBeforeTheCheckFailed});
    ops.push_back({"copy subtree", [](Scene& s) { s.db(); },
                   [](Scene& s) {
                       inErrorBox([&] { CopyRows(s.db(), {kSub}, "Cab2\\", kClockNow.date()); });
                   }});
    ops.push_back({"move subtree", [](Scene& s) { s.db(); },
                   [](Scene& s) { inErrorBox([&] { MoveRows(s.db(), {kSub}, "Cab2\\"); }); }});
    // The folder with its reminder, and the note with its annotation.
    ops.push_back({"delete subtree", [](Scene& s) { s.db(); },
                   [](Scene& s) {
                       DeleteObjects(s.state, {kSub, {6, object_type::Memo, "Cab\\"}}, false);
                   }});
    ops.push_back(
        {"rename folder", [](Scene& s) { s.db(); },
         [](Scene& s) { saveProperties(s, 2, [](PropertyEdits& e) { e.name = "Renamed"; }); }});
    ops.push_back({"save properties", [](Scene& s) { s.db(); },
                   [](Scene& s) {
                       saveProperties(s, 6, [](PropertyEdits& e) { e.description = "edited"; });
                   }});
    ops.push_back({"paste copied folder", [](Scene& s) { clipboardForPaste(s, 1); },
                   [](Scene& s) { PasteClipboard(s.state); }});
    ops.push_back({"paste cut folder", [](Scene& s) { clipboardForPaste(s, 2); },
                   [](Scene& s) { PasteClipboard(s.state); }});
    ops.push_back(
        {"apply in the properties dialog",
         [](Scene& s) {
             s.state.SelectedObjectIDs = {6};
             s.properties = std::make_unique<PropertiesDialog>(s.state);
             if (!s.properties->load())
                 throw std::logic_error("the properties dialog did not load");
             s.properties->show();
             s.child<QPlainTextEdit>(s.properties.get(), "Description")->setPlainText("edited");
         },
         [](Scene& s) { s.child<QPushButton>(s.properties.get(), "Apply")->click(); }});
    return ops;
}

// True when a box told of the fault: the engine's words for a failed read, write or sync, or
// for a full disk, whatever the style of the box.
bool faultReported(const QStringList& texts) {
    for (const QString& text : texts) {
        if (text.contains("disk I/O error") || text.contains("disk is full"))
            return true;
    }
    return false;
}

// The lines of `outcome` that neither snapshot has, and those of `before` it lacks.
QString difference(const QString& outcome, const QString& before, const QString& after) {
    const QStringList lines = outcome.split('\n');
    const QStringList old = before.split('\n');
    const QStringList done = after.split('\n');
    QStringList out;
    for (const QString& line : lines)
        if (!old.contains(line) && !done.contains(line))
            out << "+ " + line.left(300);
    for (const QString& line : old)
        if (!lines.contains(line))
            out << "- " + line.left(300);
    return out.join('\n');
}

class IoErrorTest : public ::testing::TestWithParam<size_t> {
  protected:
    IoErrorTest() {
        platform::SetClock([] { return kClockNow; });
    }
    ~IoErrorTest() override { platform::SetClock({}); }

    // The scene's files, its own folder's name left out of the paths stored in rows.
    static QString snapshotOf(Scene& scene) {
        return FolderSnapshot(scene.catalogueFolder).replace(scene.root.root(), "<scene>");
    }

    // Runs one attempt; returns the folder's snapshot afterwards and the boxes shown by `act`.
    // `ended` runs once the program has let go of the files, before they are looked at.
    QString attempt(const WriteOperation& op, const std::function<void()>& arm,
                    QStringList& boxesShown, const std::function<void()>& ended = {}) {
        Scene scene(fakes.messageBox());
        QFile::copy(start, scene.path);
        op.prepare(scene);
        fakes.messageBox().clear();
        arm();
        op.act(scene);
        layer.disarm();
        boxesShown = fakes.messageBox().texts();
        // Paths in the boxes name the scene's folder as the snapshot does.
        for (QString& text : boxesShown)
            text.replace(scene.root.root(), "<scene>");
        scene.closeAll();
        if (ended)
            ended();
        return snapshotOf(scene);
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    QString start = makeStartingCatalogue(folder.path("start.vyx"));
    std::shared_ptr<testing_support::FolderDrivesPlatform> paths =
        std::make_shared<testing_support::FolderDrivesPlatform>();
    std::shared_ptr<testing_support::FakeVolumes> volumes =
        std::make_shared<testing_support::FakeVolumes>();
    testing_support::ScopedPlatform platformFakes{paths, volumes,
                                                  std::make_shared<testing_support::FakeShell>()};
    FailingFileLayer layer;
};

TEST_P(IoErrorTest, EveryWriteThatMeetsAFailingDiskSaysSoAndLeavesTheFilesAsTheyWere) {
    // The files to register lie on a fixed drive whose root is the scene's drive folder.
    paths->roots << QDir::tempPath();
    volumes->drives.push_back(
        {QDir::tempPath(), "/dev/t", platform::DriveType::Fixed, "TEMP", true});

    const bool longRun = testing_support::LongRun();
    const int limit = longRun ? 5000 : 200;
    int runs = 0;
    int injected = 0;
    int losses = 0;
    const WriteOperation op = Operations().at(GetParam());
    {
        QStringList boxes;
        const QString after = attempt(
            op, [] {}, boxes);
        ++runs;
        // The starting state of the files, taken by a run that does no write.
        QString untouched;
        {
            Scene scene(fakes.messageBox());
            QFile::copy(start, scene.path);
            op.prepare(scene);
            scene.closeAll();
            untouched = snapshotOf(scene);
        }
        ASSERT_NE(untouched, after) << "the operation wrote nothing";
        ASSERT_FALSE(faultReported(boxes));

        for (const FileFault fault :
             {FileFault::Write, FileFault::Sync, FileFault::Read, FileFault::DiskFull}) {
            for (const bool persistent : {false, true}) {
                // The short run: a disk that fails once, or one that stays full; every call
                // up to the 12th, then every 4th.
                if (!longRun && persistent != (fault == FileFault::DiskFull))
                    continue;
                for (int n = 1; n <= limit; n += longRun || n < 12 ? 1 : 4) {
                    SCOPED_TRACE(QString("%1 %2 of the operation%3")
                                     .arg(FileFaultName(fault))
                                     .arg(n)
                                     .arg(persistent ? " and every one after" : "")
                                     .toStdString());
                    const QString outcome = attempt(
                        op, [&] { layer.arm(fault, n, persistent); }, boxes);
                    ++runs;
                    if (!layer.triggered()) {
                        EXPECT_EQ(outcome, after)
                            << difference(outcome, after, after).toStdString();
                        losses += outcome != after;
                        break;
                    }
                    ++injected;
                    if (outcome == untouched) {
                        // Told in a box, in whichever words the operation uses.
                        if (op.reportsFailure) {
                            EXPECT_FALSE(boxes.isEmpty()) << "a failed write was not reported";
                            losses += boxes.isEmpty();
                        }
                    } else if (outcome != after &&
                               !(op.accountedFor &&
                                 op.accountedFor(outcome, untouched, after, boxes))) {
                        // (Whole, the write may have met a failing read only after it was
                        // done, which is then reported as what it is.)
                        ADD_FAILURE() << "the files are neither as before nor as after:\n"
                                      << difference(outcome, untouched, after).toStdString()
                                      << "\nboxes: " << boxes.join(" | ").toStdString();
                        ++losses;
                    }
                }
            }
        }
    }
    testing_support::PrintFigures(
        "io errors",
        {QString("operation \"%1\"").arg(op.name), QString("%1 runs").arg(runs),
         QString("%1 errors injected").arg(injected), QString("%1 losses found").arg(losses)});
}

// The power cut at each write of the operation, and once more just after it ended: what was
// written but not yet flushed to the disk is lost, names made or removed in the folder since
// its last flush with them. The next opening finds the files whole, as before or as after; once
// the operation has ended without a word of a failure, as after, since the user was told it
// was done (a commit whose journal's removal was not flushed comes back and is undone).
TEST_P(IoErrorTest, APowerCutAtAnyWriteLeavesTheFilesAsBeforeOrAsAfter) {
    paths->roots << QDir::tempPath();
    volumes->drives.push_back(
        {QDir::tempPath(), "/dev/t", platform::DriveType::Fixed, "TEMP", true});
    const WriteOperation op = Operations().at(GetParam());
    QStringList boxes;
    const QString after = attempt(
        op, [] {}, boxes);
    QString untouched;
    {
        Scene scene(fakes.messageBox());
        QFile::copy(start, scene.path);
        op.prepare(scene);
        scene.closeAll();
        untouched = snapshotOf(scene);
    }
    // The writes of a run without a power cut: the short run cuts at about fifty of them,
    // spread over the whole operation, and at each of its last writes (the commit's).
    attempt(
        op, [&] { layer.arm(FileFault::Write, std::numeric_limits<int>::max(), false); }, boxes);
    const int writes = layer.calls();
    ASSERT_GT(writes, 0);
    const int step = testing_support::LongRun() ? 1 : std::max(1, writes / 50);
    const auto cutPower = [&] {
        layer.cutPower();
        layer.putMediumBack();
    };
    int cuts = 0;
    int losses = 0;
    for (int n = 1;; n += n + 4 > writes ? 1 : step) {
        SCOPED_TRACE(QString("power cut at write %1 of %2").arg(n).arg(writes).toStdString());
        if (n > 2 * writes + 20) {
            ADD_FAILURE() << "the operation writes on and on";
            break;
        }
        const QString outcome = attempt(
            op,
            [&] {
                layer.watchWhatIsFlushed();
                layer.pullMediumAt(FileFault::Write, n);
            },
            boxes, cutPower);
        ++cuts;
        if (!layer.triggered()) {
            SCOPED_TRACE("the power cut just after the operation ended");
            EXPECT_EQ(outcome, after) << difference(outcome, after, after).toStdString();
            losses += outcome != after;
            break;
        }
        if (outcome != untouched && outcome != after &&
            !(op.accountedFor && op.accountedFor(outcome, untouched, after, boxes))) {
            ADD_FAILURE() << "the files are neither as before nor as after:\n"
                          << difference(outcome, untouched, after).toStdString();
            ++losses;
        }
    }
    testing_support::PrintFigures(
        "power cuts", {QString("operation \"%1\"").arg(op.name), QString("%1 power cuts").arg(cuts),
                       QString("%1 losses found").arg(losses)});
}

// A disk that fills in the middle of a registration of many files, inside the savepoint of
// one file's row: the engine may have undone the whole transaction with it. The batches
// committed before stay, and the rest is told in one reason, with how many files it left out.
TEST(IoErrorFullDiskTest, ARegistrationThatFillsTheDiskStopsWithOneReasonAndKeepsWhatCommitted) {
    platform::SetClock([] { return kClockNow; });
    testing_support::FakeServices fakes;
    auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
    auto volumes = std::make_shared<testing_support::FakeVolumes>();
    testing_support::ScopedPlatform platformFakes{paths, volumes,
                                                  std::make_shared<testing_support::FakeShell>()};
    paths->roots << QDir::tempPath();
    volumes->drives.push_back(
        {QDir::tempPath(), "/dev/t", platform::DriveType::Fixed, "TEMP", true});
    FailingFileLayer layer;
    Scene scene(fakes.messageBox());
    makeStartingCatalogue(scene.path);
    const int total = kFileBatchSize + 30;
    for (int i = 1; i <= total; ++i) {
        const QString file = testing_support::WriteFile(
            scene.filesFolder + QString("/doc%1.txt").arg(i, 4, 10, QChar('0')), "text");
        FileRecord record;
        GetFileDetails(scene.state, record, file);
        scene.state.SelectedFiles.push_back(record);
    }
    scene.db();
    FileRegistration what;
    what.container = "Cab2\\";
    what.folderPath = scene.filesFolder;
    bool armed = false;
    const std::vector<FileRecord> stillChosen =
        RegisterElectronicFiles(scene.state, what, [&](int, int) {
            // The first batch is committed: from now on every write finds the disk full.
            if (!armed)
                layer.arm(FileFault::DiskFull, 1, true);
            armed = true;
            return true;
        });
    ASSERT_TRUE(layer.triggered());
    layer.disarm();
    // The files the full disk kept out stay chosen, from the first of them on.
    ASSERT_EQ(stillChosen.size(), size_t(total - kFileBatchSize));
    EXPECT_EQ(stillChosen.front().Name, "doc0201.txt");
    const QStringList boxes = fakes.messageBox().texts();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_EQ(boxes[0].toStdString(),
              QString("The disk that holds the catalogue is full: 30 of the %1 chosen files, "
                      "from doc0201.txt on, were not registered.\r\nThe %2 files registered "
                      "before that stay registered.\r\nThey stay chosen: make room on that "
                      "disk, then press Add again.")
                  .arg(total)
                  .arg(kFileBatchSize)
                  .toStdString());
    // The connection writes again once the disk has room.
    EXPECT_EQ(
        scene.db().scalar("SELECT count(*) FROM Object WHERE ObjectContainer = 'Cab2\\'").toInt(),
        kFileBatchSize);
    {
        engine::Transaction next(scene.db());
        testing_support::AddObjectRow(scene.db(), 900, "Cabinet", "After", {});
        next.commit();
    }
    scene.closeAll();
    auto db = engine::Database::open(scene.path, DatabasePassword());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectContainer = 'Cab2\\'").toInt(),
              kFileBatchSize);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectName = 'After'").toInt(), 1);
    platform::SetClock({});
}

// The user's writes on a disk that fills at any of their pages and stays full: each that wrote
// nothing says, in one plain sentence, what was not done, that nothing was written and that room
// lets it through, never the engine's number and words.
class FullDiskWordsTest : public IoErrorTest {};

TEST_F(FullDiskWordsTest, EveryWriteOnAFullDiskSaysWhatWasNotDoneInPlainWords) {
    paths->roots << QDir::tempPath();
    volumes->drives.push_back(
        {QDir::tempPath(), "/dev/t", platform::DriveType::Fixed, "TEMP", true});
    const auto plain = [](const char* notDone) {
        return QString(
                   "The disk that holds the catalogue is full, so %1 and nothing was "
                   "written; make room on that disk and try again.")
            .arg(notDone);
    };
    const std::vector<std::pair<const char*, QString>> cases = {
        {"add cabinet", plain("the cabinet was not added")},
        {"add folder", plain("the folder was not added")},
        {"register link", plain("the link was not registered")},
        {"register memo", plain("the item was not registered")},
        {"register files",
         "The disk that holds the catalogue is full: 3 of the 3 chosen files, from a.txt on, "
         "were not registered.\r\nThey stay chosen: make room on that disk, then press Add "
         "again."},
        {"reminder status chosen", plain("the status was not changed")},
        {"delete in the reminders window", plain("the item was not deleted")},
        {"change login", plain("the password was not changed")},
        {"delete subtree", plain("the items were not deleted")},
        {"paste copied folder", plain("the items were not pasted")},
        {"paste cut folder", plain("the items were not moved")},
        {"apply in the properties dialog", plain("the properties were not saved")},
        {"backup",
         "The disk that holds the folder <scene>/catalogue is full, so the backup was not made "
         "and nothing was written; make room on that disk and try again."},
        {"create catalogue file",
         "The disk that holds the folder <scene>/catalogue is full, so the catalogue file "
         "<scene>/catalogue/new.vyx was not created and nothing was written; make room on that "
         "disk and try again."},
    };
    const std::vector<WriteOperation> ops = Operations();
    for (const auto& [name, told] : cases) {
        SCOPED_TRACE(name);
        const auto op = std::find_if(ops.begin(), ops.end(),
                                     [&](const WriteOperation& o) { return o.name == name; });
        ASSERT_NE(op, ops.end());
        QString untouched;
        {
            Scene scene(fakes.messageBox());
            QFile::copy(start, scene.path);
            op->prepare(scene);
            scene.closeAll();
            untouched = snapshotOf(scene);
        }
        int untouchedRuns = 0;
        // Every write up to the 12th, then at steps that grow with n: across the whole write.
        for (int n = 1;; n += n < 12 ? 1 : n / 2) {
            SCOPED_TRACE(QString("full from write %1 on").arg(n).toStdString());
            QStringList boxes;
            const QString outcome = attempt(
                *op, [&] { layer.arm(FileFault::DiskFull, n, true); }, boxes);
            if (!layer.triggered())
                break;
            if (outcome != untouched)
                continue;  // written whole before the disk filled, as the failing-disk test checks
            ++untouchedRuns;
            // (A question may come first: the delete's.)
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes.back(), told) << boxes.join(" | ").toStdString();
            EXPECT_FALSE(boxes.join(" | ").contains("disk is full"))
                << boxes.join(" | ").toStdString();
        }
        EXPECT_GT(untouchedRuns, 0);
    }
}

// A medium pulled in the middle of a write and put back: the write says so and the file and
// its journal come back whole, but the connection's hold on the file is gone for good. The
// next command lets the connection go and opens the file again, the engine playing back what
// the cut-off write left, and works; so does the one after a pull while nothing was written.
TEST(PulledMediumTest, TheCommandAfterAMediumPulledAndPutBackOpensTheFileAgain) {
    platform::SetClock([] { return kClockNow; });
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    FailingFileLayer layer;
    const QString start = makeStartingCatalogue(folder.path("start.vyx"));
    const auto folderName = [](Scene& s) {
        return s.db().scalar("SELECT ObjectName FROM Object WHERE ObjectID = 2").toString();
    };
    for (const FileFault pulledAt : {FileFault::Write, FileFault::Read}) {
        SCOPED_TRACE(FileFaultName(pulledAt).toStdString());
        Scene scene(fakes.messageBox());
        ASSERT_TRUE(QFile::copy(start, scene.path));
        scene.db();
        fakes.messageBox().clear();
        // The rename of a folder, the medium pulled as its second page is written, or as
        // the next command first reads.
        layer.pullMediumAt(pulledAt, pulledAt == FileFault::Write ? 2 : 1);
        if (pulledAt == FileFault::Write)
            saveProperties(scene, 2, [](PropertyEdits& e) { e.name = "Renamed"; });
        else
            inErrorBox([&] { scene.db().openRecordset("SELECT * FROM Object NOT INDEXED"); });
        ASSERT_TRUE(layer.triggered());
        EXPECT_TRUE(faultReported(fakes.messageBox().texts()))
            << fakes.messageBox().texts().join(" | ").toStdString();
        layer.disarm();
        layer.putMediumBack();
        fakes.messageBox().clear();

        EXPECT_EQ(folderName(scene), "Sub") << "the cut-off write was undone";
        saveProperties(scene, 2, [](PropertyEdits& e) { e.name = "Renamed"; });

        EXPECT_TRUE(fakes.messageBox().texts().isEmpty())
            << fakes.messageBox().texts().join(" | ").toStdString();
        EXPECT_EQ(folderName(scene), "Renamed");
        EXPECT_EQ(scene.state.CurrentDbPath, scene.path);
    }
    platform::SetClock({});
}

// One test per operation, so that they run side by side and a failure names its operation.
INSTANTIATE_TEST_SUITE_P(FailingDisk, IoErrorTest, ::testing::Range(size_t(0), Operations().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = Operations().at(info.param).name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

}  // namespace
