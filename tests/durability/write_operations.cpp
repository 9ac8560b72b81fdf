/*
 * Builds the table of write operations that the durability tests run in child programs and compare
 * across runs. Each entry has a name, what to compare afterwards, how it behaves when locked out,
 * whether two programs run it at once, an optional step that prepares the run folder, a setup step
 * and a write step; one entry also has a check of the files it trashes. Setup steps that open a
 * window or install platform fakes leave them in the file-level openWindow and drives, where the
 * write step finds them and EndOperation drops them. A child therefore runs one operation only:
 * setup, then write, then EndOperation. Write steps return the texts of their window's boxes
 * before and after writing, and empty Fields when there is no window.
 */
#include "durability/write_operations.h"

#include "app/change_password_dialog.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "durability/catalogue_state.h"
#include "operations/copy_rows.h"
#include "operations/delete_files.h"
#include "operations/delete_plan.h"
#include "operations/move_rows.h"
#include "platform/services.h"
#include "properties/item_record.h"
#include "properties/property_save.h"
#include "registration/container_rows.h"
#include "registration/file_rows.h"
#include "registration/memo_rows.h"
#include "registration/register_dialog.h"
#include "registration/register_files.h"
#include "registration/register_page.h"
#include "reminders/reminder_automation.h"
#include "session/app_state.h"
#include "session/catalogue_files_backup.h"
#include "session/shared_connection.h"
#include "support/fake_file_dialog.h"
#include "support/fake_platform.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/catalogue_file_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace durability {

namespace {

// What a child program keeps between setting up and writing: it runs one operation only.
std::unique_ptr<QWidget> openWindow;
// Holds the fakes that the register-files setup installs, so they stay in place through the write
// step until EndOperation resets them.
std::unique_ptr<testing_support::ScopedPlatform> drives;

// CurrentDbPath is set before GetDatabase, because catalogue() later finds the connection through
// that path. A catalogue that does not open ends the setup with an exception.
void openCatalogue(AppState& state, const RunFolder& run) {
    state.CurrentDbPath = run.catalogue();
    if (!GetDatabase(state, run.catalogue()))
        throw std::runtime_error("the catalogue did not open");
}

// Looks the connection up again on each call, and throws rather than return a null reference when
// it is gone.
engine::Database& catalogue(AppState& state) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        throw std::runtime_error("the catalogue is gone");
    return *db;
}

// Runs a write of the data layer the way the pages run theirs: a failure goes to the common
// error box.
template <class Write>
Fields inErrorBox(Write&& write) {
    // Only engine::DbError is caught, and it goes to the common error box the way the pages'
    // writes report it. Any other exception passes on to the caller. The result is always empty
    // Fields, since these writes have no window.
    try {
        write();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    return {};
}

template <class T>
T* child(const char* name) {
    // Searches the window that the setup left in openWindow, so it may be called only after such a
    // setup. A missing control throws, with its name in the message.
    T* found = openWindow->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return found;
}

QString lineTexts(std::initializer_list<const char*> names) {
    QStringList texts;
    for (const char* name : names)
        texts << child<QLineEdit>(name)->text();
    return texts.join(QLatin1Char('|'));
}

// Puts a catalogue at the target path, so compacting and backing up must replace an existing file.
void makeOldTarget(const RunFolder& run) {
    // Another, older catalogue stands where the copy goes.
    testing_support::MakeCatalogue(run.target());
}

// For example, root "/r/files" and tag "A" give "/r/files/A".
QString filesOf(const QString& filesRoot, const QString& tag) {
    return filesRoot + QLatin1Char('/') + tag;
}

// The folders of the generated subtree that a run of `tag` works on: A the first half of
// Cab1\Big\, B the second, so that two programs never work on the same rows.
std::vector<SelectedObject> bigFolders(AppState& state, const QString& tag) {
    std::vector<SelectedObject> selection;
    // A takes folders F0 to F9 and B takes F10 to F19. Each is looked up by type, name and
    // container, and a missing folder throws, so the subtree must have at least F0 to F19 under
    // Cab1\Big\.
    const int first = tag == QLatin1String("A") ? 0 : 10;
    for (int f = first; f < first + 10; ++f) {
        const QVariant id = catalogue(state).scalar(
            QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = ? AND ObjectName = ? "
                           "AND ObjectContainer = ?"),
            {object_type::Folder, QStringLiteral("F%1").arg(f), QStringLiteral("Cab1\\Big\\")});
        if (id.isNull())
            throw std::runtime_error("no folder of the subtree");
        selection.push_back({id.toInt(), object_type::Folder, QStringLiteral("Cab1\\Big\\")});
    }
    return selection;
}

// The folder of the files that the delete with files takes away, the home whose trash they go
// to, and the trash's folder of files. The files lie at one path for every run of a test
// program (the runs come one after another), so that every run's rows are the same; each run
// makes them afresh.
QString trashableOf(const RunFolder& run) {
    // A sibling of the files root. For example, "/x/files" gives "/x/trashable".
    return QFileInfo(run.filesRoot).absolutePath() + QStringLiteral("/trashable");
}
QString homeOf(const RunFolder& run) {
    return run.root + QStringLiteral("/home");
}
QString trashOf(const RunFolder& run) {
    // The trash's file folder inside the run's home. The delete-with-files setup points HOME and
    // XDG_DATA_HOME at this home.
    return homeOf(run) + QStringLiteral("/.local/share/Trash/files");
}

// Cab3\Trashable\ with an item for each of the run's files.
void registerFilesToTrash(const RunFolder& run) {
    // Removes whatever an earlier run left, then makes the folder afresh. It also makes
    // .local/share, so the trash can be created beneath it.
    QDir(trashableOf(run)).removeRecursively();
    QDir().mkpath(trashableOf(run));
    QDir().mkpath(homeOf(run) + QStringLiteral("/.local/share"));
    // Opens its own connection, not the program's, and writes the folder and all its items in one
    // transaction, so either all are committed or none are.
    auto db = engine::Database::open(run.catalogue(), DatabasePassword());
    engine::Transaction transaction(*db);
    // The folder takes the next free ObjectID, and its items take the IDs after it in turn.
    int id = NextObjectID(*db);
    testing_support::AddObjectRow(*db, id, object_type::Folder, QStringLiteral("Trashable"),
                                  QStringLiteral("Cab3\\"));
    for (int i = 0; i < kFilesToTrash; ++i) {
        // Names are padded to four digits; for example, i = 7 gives t0007.txt.
        const QString name = QStringLiteral("t%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        const QString path =
            testing_support::WriteFile(trashableOf(run) + QLatin1Char('/') + name, "to trash");
        testing_support::AddObjectRow(*db, ++id, object_type::ElectronicFiles, name,
                                      QStringLiteral("Cab3\\Trashable\\"),
                                      {{"FilePath", path}, {"Status", 1}});
    }
    transaction.commit();
}

// Every row of the delete left in the catalogue keeps its file where it was; once the rows are
// gone, each file is in the trash or, when the move did not come to it, still where it was.
QStringList filesLeftToTrash(const RunFolder& run, QString& kind) {
    // Counts only the regular files in each folder, not the folders themselves.
    const qsizetype inPlace = QDir(trashableOf(run)).entryList(QDir::Files).size();
    const qsizetype inTrash = QDir(trashOf(run)).entryList(QDir::Files).size();
    QStringList faults;
    // While the rows remain, every file must still be in place. The fault reports how many are in
    // the trash and how many are in neither place.
    if (kind == QLatin1String("before") && inPlace != kFilesToTrash)
        faults << QStringLiteral(
                      "every row remains, but %1 of their %2 files are in the trash "
                      "and %3 are gone")
                      .arg(inTrash)
                      .arg(kFilesToTrash)
                      .arg(kFilesToTrash - inPlace - inTrash);
    // After the delete, each file must be either in the trash or in place. For example, with 1,000
    // files, 990 in the trash and 3 in place give "7 of the files ...".
    if (kind == QLatin1String("after") && inPlace + inTrash != kFilesToTrash)
        faults << QStringLiteral("%1 of the files are neither in the trash nor where they were")
                      .arg(kFilesToTrash - inPlace - inTrash);
    // The kind is extended only when the check passed, marking a delete whose moves to the trash
    // stopped partway.
    if (faults.isEmpty() && kind == QLatin1String("after") && inPlace > 0)
        kind += QStringLiteral(", files left in place");
    return faults;
}

// The Properties save of the row that `sql` names, its boxes as the dialog shows them but for
// the user's `edit`.
void saveEdited(AppState& state, const QString& sql, const QVariantList& params,
                const std::function<void(PropertyEdits&)>& edit) {
    // The query must name one ObjectID. A null result, or an ID with no record, throws before
    // anything is written.
    const QVariant id = catalogue(state).scalar(sql, params);
    const std::optional<ItemRecord> row =
        id.isNull() ? std::nullopt : ReadItemRecord(catalogue(state), id.toInt());
    if (!row)
        throw std::runtime_error("no row to edit");
    PropertyEdits edits;
    // Every box is filled from the stored row, so only what `edit` changes differs from the row.
    // Favourite "Yes" becomes a set quick-link mark.
    edits.name = row->name();
    edits.description = row->text(QStringLiteral("Description"));
    edits.keywords = row->text(QStringLiteral("Keywords"));
    edits.quickLink = row->text(QStringLiteral("Favourite")) == QLatin1String("Yes");
    edits.url = row->text(QStringLiteral("FilePath"));
    edit(edits);
    // The save is keyed by both the row's ObjectID and its MasterID, as the record read them.
    SaveProperties(catalogue(state), row->objectId(), row->masterId(), edits, FixedNow());
}

std::vector<WriteOperation> makeTable() {
    std::vector<WriteOperation> table;

    // Files are registered in batches, so the reader and the outcome are compared batch by batch.
    table.push_back({"register-files",
                     Outcome::CatalogueBatches,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     [](AppState& state, const RunFolder& run, const QString& tag) {
                         // The fake drive list, volume list and shell are kept alive in drives
                         // after setup ends, because the write step and GetFileDetails run against
                         // them. The files root is presented as a fixed drive labelled DATA.
                         auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
                         paths->roots << run.filesRoot;
                         auto volumes = std::make_shared<testing_support::FakeVolumes>();
                         volumes->drives.push_back({run.filesRoot, "/dev/data",
                                                    platform::DriveType::Fixed, "DATA", true});
                         auto shell = std::make_shared<testing_support::FakeShell>();
                         shell->typeNamesByExtension["txt"] = "Text Document";
                         drives = std::make_unique<testing_support::ScopedPlatform>(paths, volumes,
                                                                                    shell);
                         openCatalogue(state, run);
                         state.CurrentLoginName = kLoginName;
                         const QDir folder(filesOf(run.filesRoot, tag));
                         // QDir::Name sorting gives the files the same order in every run, so A's
                         // and B's selections are always built alike.
                         for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
                             FileRecord record;
                             GetFileDetails(state, record, folder.filePath(name));
                             state.SelectedFiles.push_back(record);
                         }
                     },
                     [](AppState& state, const RunFolder& run, const QString& tag) {
                         FileRegistration what;
                         what.container = "Cab3\\Files\\";
                         what.folderPath = filesOf(run.filesRoot, tag);
                         what.volumeName = "DATA";
                         what.mediaLabel = "Shelf";
                         what.keywords = "kw";
                         what.description = "registered " + tag;
                         RegisterElectronicFiles(state, what);
                         return Fields{};
                     }});

    // A and B each add a cabinet, named "New A" or "New B".
    table.push_back(
        {"add-cabinet",
         Outcome::Catalogue,
         WhenLocked::ReportsInUse,
         true,
         {},
         [](AppState& state, const RunFolder& run, const QString&) { openCatalogue(state, run); },
         [](AppState& state, const RunFolder&, const QString& tag) {
             return inErrorBox([&] {
                 AddCabinetRow(catalogue(state),
                               {"New " + tag, "d", "k", kLoginName, FixedNow().date()});
             });
         }});

    // A and B each add a folder under the same parent, Cab2\D0\, differing only by the tag in its
    // name.
    table.push_back(
        {"add-folder",
         Outcome::Catalogue,
         WhenLocked::ReportsInUse,
         true,
         {},
         [](AppState& state, const RunFolder& run, const QString&) { openCatalogue(state, run); },
         [](AppState& state, const RunFolder&, const QString& tag) {
             return inErrorBox([&] {
                 AddFolderRow(catalogue(state), "Cab2\\D0\\",
                              {"New " + tag, "d", "k", kLoginName, FixedNow().date()});
             });
         }});

    // A and B each add a reminder in Cab2\D0\, named for the tag, with dates one and two days
    // after FixedNow.
    table.push_back(
        {"register-memo",
         Outcome::Catalogue,
         WhenLocked::ReportsInUse,
         true,
         {},
         [](AppState& state, const RunFolder& run, const QString&) { openCatalogue(state, run); },
         [](AppState& state, const RunFolder&, const QString& tag) {
             return inErrorBox([&] {
                 MemoEntry memo;
                 memo.type = "Reminder";
                 memo.name = "call " + tag;
                 memo.location = "Cab2\\D0\\";
                 memo.repeatCode = 16;
                 memo.first = FixedNow().addDays(1);
                 memo.second = FixedNow().addDays(2);
                 memo.registeredOn = FixedNow();
                 AddMemoRow(catalogue(state), memo);
             });
         }});

    // Through the Register dialog's links page: a QuickLink is its row and its mark.
    table.push_back({"register-link",
                     Outcome::Catalogue,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     [](AppState& state, const RunFolder& run, const QString& tag) {
                         // The setup shows the Register dialog on its third tab, index 2, and
                         // fills in the name and address. It then sets the location on every page
                         // through setLocation, since the location box is only set by the picker.
                         openCatalogue(state, run);
                         openWindow = std::make_unique<RegisterDialog>(state);
                         openWindow->show();
                         child<QTabBar>("TabStrip1")->setCurrentIndex(2);
                         child<QLineEdit>("ILinkName")->setText("link " + tag);
                         child<QLineEdit>("Text20")->setText("https://example.net/" + tag);
                         // The location box only shows the location, which the picker sets.
                         for (RegisterPage* page : openWindow->findChildren<RegisterPage*>())
                             page->setLocation("Cab2\\D0\\");
                         // Check1 is set, so the link's quick-link mark is written along with its
                         // row.
                         child<QCheckBox>("Check1")->setChecked(true);
                     },
                     [](AppState&, const RunFolder&, const QString&) {
                         // The three boxes are read before and after the register button is
                         // clicked, so the tests can tell whether a refused program kept the
                         // user's entries.
                         Fields fields;
                         fields.before = lineTexts({"ILinkName", "Text20", "Text26"});
                         child<QPushButton>("Command13")->click();
                         fields.after = lineTexts({"ILinkName", "Text20", "Text26"});
                         return fields;
                     }});

    table.push_back(
        {"reminder-status",
         Outcome::Catalogue,
         WhenLocked::Silent,
         true,
         {},
         [](AppState& state, const RunFolder& run, const QString&) { openCatalogue(state, run); },
         [](AppState& state, const RunFolder&, const QString&) {
             // Both programs run the same status update on reminders. When locked out it shows no
             // box, which the tests accept as WhenLocked::Silent.
             UpdateReminderStatus(state, "Reminder");
             return Fields{};
         }});

    // Through the Change/Remove Password window.
    table.push_back({"change-login",
                     Outcome::Catalogue,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     [](AppState& state, const RunFolder& run, const QString& tag) {
                         // The dialog is built but never shown. The old password is the
                         // catalogue's login password, and the new one, typed twice, differs by
                         // tag.
                         openCatalogue(state, run);
                         state.CurrentLoginName = kLoginName;
                         openWindow = std::make_unique<ChangePasswordDialog>(state);
                         child<QLineEdit>("TxtOldPwd")->setText(kLoginPassword);
                         child<QLineEdit>("TxtNewPwd")->setText("new-" + tag);
                         child<QLineEdit>("txtRePwd")->setText("new-" + tag);
                     },
                     [](AppState&, const RunFolder&, const QString&) {
                         const auto texts = [] {
                             return lineTexts({"txtlogin", "TxtOldPwd", "TxtNewPwd", "txtRePwd"});
                         };
                         // Four boxes are recorded, the login name among them, before the OK
                         // handler is called directly.
                         Fields fields{texts(), {}};
                         static_cast<ChangePasswordDialog&>(*openWindow).onOkClicked();
                         fields.after = texts();
                         return fields;
                     }});

    // The first opening of a catalogue that another tool wrote, without the program's speed
    // indexes, taken as large: the explorer's indexes are built at the opening, the others in
    // the background, and the user adds a note meanwhile; the write ends when all are there.
    table.push_back(
        {"index-new-file", Outcome::Catalogue, WhenLocked::DoesNotWrite, false,
         [](const RunFolder& run) {
             // Drops every index whose name begins with "speed.", so the catalogue opens as though
             // another tool had written it.
             auto db = engine::Database::open(run.catalogue(), DatabasePassword());
             const engine::RowSet indexes = db->openRecordset(
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name "
                                "LIKE 'speed.%'"));
             for (const auto& row : indexes.rows())
                 db->execute(QStringLiteral("DROP INDEX \"%1\"").arg(row[0].toString()));
         },
         [](AppState& state, const RunFolder&, const QString&) {
             // A threshold of one row makes this catalogue count as large.
             state.CurrentDb.setLargeCatalogueRows(1);
         },
         [](AppState& state, const RunFolder& run, const QString&) {
             // The note is written in its own committed transaction while the background index
             // builds may still be running. The step then waits, handling events, until no speed
             // index is missing.
             openCatalogue(state, run);
             engine::Database& db = catalogue(state);
             {
                 engine::Transaction transaction(db);
                 const int id = NextObjectID(db);
                 db.insert(QStringLiteral("Object"),
                           {{QStringLiteral("ObjectID"), id},
                            {QStringLiteral("MasterID"), id},
                            {QStringLiteral("ObjectType"), object_type::Memo},
                            {QStringLiteral("ObjectName"), QStringLiteral("Noted while indexing")},
                            {QStringLiteral("ObjectContainer"), QStringLiteral("Cab1\\")},
                            {QStringLiteral("Type"), memo_type::Notes}});
                 transaction.commit();
             }
             QElapsedTimer waited;
             waited.start();
             // Each turn waits at most 20 ms for events, and the whole wait stops after 60
             // seconds.
             while (MissingSpeedIndexes(catalogue(state)) > 0 && waited.elapsed() < 60000)
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
             // A catalogue still missing indexes after the wait is reported as a failure of the
             // write.
             if (MissingSpeedIndexes(catalogue(state)) > 0)
                 throw std::runtime_error("the speed indexes were not all built");
             return Fields{};
         }});

    // The repair offered when a damaged catalogue is opened, answered OK.
    table.push_back({"repair", Outcome::Repair, WhenLocked::DoesNotWrite, false,
                     [](const RunFolder& run) {
                         // Cuts the last 3,072 bytes off the catalogue file. A file that cannot be
                         // opened or shortened throws, so the run does not go on with an intact
                         // catalogue.
                         QFile file(run.catalogue());
                         if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() - 3072))
                             throw std::runtime_error("cannot damage the catalogue");
                     },
                     [](AppState&, const RunFolder&, const QString&) {},
                     [](AppState& state, const RunFolder& run, const QString&) {
                         // The write step only opens the catalogue; opening the damaged file is
                         // what offers the repair.
                         GetDatabase(state, run.catalogue());
                         return Fields{};
                     }});

    // Compacts the catalogue into the target, over the older catalogue that makeOldTarget put
    // there. Its result is compared through the copy and the source together.
    table.push_back({"compact", Outcome::Target, WhenLocked::DoesNotWrite, true, makeOldTarget,
                     [](AppState&, const RunFolder&, const QString&) {},
                     [](AppState&, const RunFolder& run, const QString&) {
                         return inErrorBox([&] {
                             engine::Database::compact(run.catalogue(), DatabasePassword(),
                                                       run.target(), DatabasePassword());
                         });
                     }});

    // Like compact, this writes the copy at the target.
    table.push_back({"backup", Outcome::Target, WhenLocked::DoesNotWrite, true, makeOldTarget,
                     [](AppState& state, const RunFolder& run, const QString&) {
                         openCatalogue(state, run);
                         // The fake file dialog holds one answer, the target path, which is taken
                         // when the backup asks where to write.
                         auto dialog = std::make_shared<testing_support::FakeFileDialog>();
                         dialog->answers.push_back(run.target());
                         platform::CurrentServices().setFileDialog(dialog);
                     },
                     [](AppState& state, const RunFolder&, const QString&) {
                         BackupCatalogue(state,
                                         GetdbName(state, CatalogueFileCall::BackupDatabase));
                         return Fields{};
                     }});

    // The setup shared by the operations that need nothing but an open catalogue.
    const auto openOnly = [](AppState& state, const RunFolder& run, const QString&) {
        openCatalogue(state, run);
    };

    // The whole 2,000-row subtree, with its annotations and versions, copied into a cabinet.
    table.push_back({"copy-subtree",
                     Outcome::Catalogue,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     openOnly,
                     [](AppState& state, const RunFolder&, const QString& tag) {
                         return inErrorBox([&] {
                             const QVariant big = catalogue(state).scalar(
                                 "SELECT ObjectID FROM Object WHERE ObjectName = 'Big' AND "
                                 "ObjectContainer = 'Cab1\\'");
                             CopyRows(catalogue(state),
                                      {{big.toInt(), object_type::Folder, "Cab1\\"}},
                                      tag == "A" ? "Cab2\\" : "Cab3\\", FixedNow().date());
                         });
                     }});

    table.push_back({"move-subtree",
                     Outcome::Catalogue,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     openOnly,
                     [](AppState& state, const RunFolder&, const QString& tag) {
                         return inErrorBox([&] {
                             MoveRows(catalogue(state), bigFolders(state, tag),
                                      tag == "A" ? "Cab2\\" : "Cab3\\");
                         });
                     }});

    // Masters that copies in Cab4\Copies\ refer to stay; the rest go with their annotations
    // and versions.
    table.push_back(
        {"delete-subtree",
         Outcome::Catalogue,
         WhenLocked::ReportsInUse,
         true,
         {},
         openOnly,
         [](AppState& state, const RunFolder&, const QString& tag) {
             return inErrorBox([&] {
                 DeleteQuestions questions;
                 // Every question is answered without a user. A non-empty cabinet may go, no file
                 // is reached, and refusals are dropped, so the plan depends only on the rows of
                 // the program's ten folders.
                 questions.deleteNonEmptyCabinet = [] { return true; };
                 questions.reachFile = [](const SubtreeRow&) { return std::optional<QString>(); };
                 questions.refused = [](const QString&) {};
                 const DeletePlan plan =
                     PlanDelete(catalogue(state), bigFolders(state, tag), false, questions);
                 // Passing false to PlanDelete deletes rows without their files, and the removal
                 // callback answers true for each path it is given.
                 CarryOutDelete(catalogue(state), plan, [](const QString&) { return true; });
             });
         }});

    // A folder of 1,000 items deleted with their files, each file into the trash of the run's
    // own home.
    table.push_back(
        {"delete-with-files", Outcome::Catalogue, WhenLocked::ReportsInUse, false,
         registerFilesToTrash,
         [](AppState& state, const RunFolder& run, const QString&) {
             // HOME and XDG_DATA_HOME point at the run's own home, so the trash used is the one
             // trashOf names, inside the run folder.
             qputenv("HOME", QFile::encodeName(homeOf(run)));
             qputenv("XDG_DATA_HOME", QFile::encodeName(homeOf(run) + "/.local/share"));
             openCatalogue(state, run);
         },
         [](AppState& state, const RunFolder&, const QString&) {
             return inErrorBox([&] {
                 QStringList reports;
                 DeleteQuestions questions;
                 // A file that cannot be reached adds a line to the reports.
                 questions.reachFile = [&](const SubtreeRow& item) {
                     return ReachRegisteredFile(state, item, reports);
                 };
                 const QVariant folder = catalogue(state).scalar(
                     "SELECT ObjectID FROM Object WHERE ObjectName = 'Trashable' AND "
                     "ObjectContainer = 'Cab3\\'");
                 DeletePlan plan =
                     PlanDelete(catalogue(state), {{folder.toInt(), object_type::Folder, "Cab3\\"}},
                                true, questions);
                 // Every removal and every may-remove question goes through this one object.
                 FilesToTrash trash;
                 CarryOutDelete(
                     catalogue(state), std::move(plan),
                     [&trash](const QString& path) { return trash.remove(path); },
                     [&trash](const QString& path) { return trash.mayRemove(path); },
                     [&](DeletePlan checked) {
                         return WithoutSharedFiles(catalogue(state), state, std::move(checked),
                                                   reports);
                     });
                 // The reports are thrown as a std::runtime_error, not an engine::DbError, so
                 // inErrorBox does not show them. They leave the write step as an exception.
                 if (!reports.isEmpty())
                     throw std::runtime_error(reports.join(QLatin1Char('\n')).toStdString());
             });
         },
         filesLeftToTrash});

    // Through the Properties save: the new name goes into the 2,000 paths beneath the folder.
    table.push_back({"rename-folder",
                     Outcome::Catalogue,
                     WhenLocked::ReportsInUse,
                     true,
                     {},
                     openOnly,
                     [](AppState& state, const RunFolder&, const QString& tag) {
                         return inErrorBox([&] {
                             saveEdited(state,
                                        "SELECT ObjectID FROM Object WHERE ObjectType = 'Folder' "
                                        "AND ObjectContainer = 'Cab1\\'",
                                        {},
                                        [&](PropertyEdits& edits) { edits.name = "Big " + tag; });
                         });
                     }});

    table.push_back(
        {"save-properties",
         Outcome::Catalogue,
         WhenLocked::ReportsInUse,
         true,
         {},
         openOnly,
         [](AppState& state, const RunFolder&, const QString& tag) {
             // A edits the lowest-ID internet link in F0 and B the one in F1, so the two programs
             // save different rows.
             return inErrorBox([&] {
                 saveEdited(state,
                            "SELECT MIN(ObjectID) FROM Object WHERE ObjectType = ? AND "
                            "ObjectContainer = ?",
                            {object_type::InternetLinks,
                             QString(tag == "A" ? "Cab1\\Big\\F0\\" : "Cab1\\Big\\F1\\")},
                            [&](PropertyEdits& edits) { edits.description = "edited by " + tag; });
             });
         }});

    return table;
}

}  // namespace

// Built on the first call only; later calls, and the pointers FindWriteOperation hands out, refer
// to this same table.
const std::vector<WriteOperation>& WriteOperations() {
    static const std::vector<WriteOperation> table = makeTable();
    return table;
}

// The window is closed before the platform fakes are removed.
void EndOperation() {
    openWindow.reset();
    drives.reset();
}

// A name that is not in the table gives nullptr.
const WriteOperation* FindWriteOperation(const QString& name) {
    for (const WriteOperation& operation : WriteOperations())
        if (operation.name == name)
            return &operation;
    return nullptr;
}

// Both tags' folders are made, each with kFilesPerRegistration files named f0000.txt onward, whose
// contents differ by tag.
void MakeFilesToRegister(const QString& filesRoot) {
    for (const char* tag : {"A", "B"}) {
        const QString folder = filesOf(filesRoot, QString::fromLatin1(tag));
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerRegistration; ++i)
            testing_support::WriteFile(
                folder + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0')),
                QByteArray("text ") + tag);
    }
    // The medium already carries its label file, so registering writes none.
    testing_support::WriteFile(filesRoot + QStringLiteral("/vyx.lbl"), "DATA:Shelf");
}

}  // namespace durability
