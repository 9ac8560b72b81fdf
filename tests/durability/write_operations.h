#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

struct AppState;

namespace durability {

// Where one run of an operation works: its own copy of the generated catalogue, the target of
// a backup, and the folder of files to register (shared by every run; never written).
struct RunFolder {
    QString root;
    QString filesRoot;
    QString catalogue() const { return root + QStringLiteral("/c.vyx"); }
    QString target() const { return root + QStringLiteral("/target.vyx"); }
};

// What a run may leave, killed at any moment or finished.
enum class Outcome {
    Catalogue,         // the catalogue wholly as before or wholly as after
    CatalogueBatches,  // the same, or as before with the first whole batches of the new rows
    Target,            // the catalogue unchanged; the target its old self or the complete copy
    Repair,            // the damaged original untouched, or repaired with the original kept
};

// How the operation answers when the catalogue stays locked by another program past the busy
// timeout.
enum class WhenLocked {
    ReportsInUse,  // a box that says the file is in use, and nothing written
    Silent,        // nothing written and nothing said (the reminder automation)
    DoesNotWrite,  // it only reads the catalogue, so it goes ahead
};

// The texts of an operation's entry fields, before its write and after it.
struct Fields {
    QString before;
    QString after;
};

// One write operation of the program, run in the child program through the program's own code.
struct WriteOperation {
    QString name;
    Outcome outcome = Outcome::Catalogue;
    WhenLocked whenLocked = WhenLocked::ReportsInUse;
    bool twoPrograms = true;  // taken into the two-program harness
    // In the harness, before a run: what the run needs besides the copy of the catalogue.
    std::function<void(const RunFolder&)> prepare;
    // In the child program, with the fake services installed and the clock at FixedNow():
    // everything up to the write (opening the catalogue, filling a window's fields) ...
    std::function<void(AppState&, const RunFolder&, const QString& tag)> setUp;
    // ... and the write itself. `tag` ("A" or "B") tells two programs apart: each writes its
    // own names and files.
    std::function<Fields(AppState&, const RunFolder&, const QString& tag)> write;
    // For an operation that takes files away beside its rows (a delete with its files): the
    // faults in what a run left of the files, told against the state of the catalogue, "before"
    // or "after", to which it adds how many files went when not all of them did.
    std::function<QStringList(const RunFolder&, QString& kind)> checkFiles = {};
};

inline void PrintTo(const WriteOperation& operation, std::ostream* out) {
    *out << operation.name.toStdString();
}

// Every write operation the harnesses drive, in one table: a new operation is one entry.
const std::vector<WriteOperation>& WriteOperations();
// Closes the window and takes out the services an operation's set-up made; called while the
// application object still exists.
void EndOperation();
const WriteOperation* FindWriteOperation(const QString& name);

// The files the registration of `tag` registers: kFilesPerRegistration beneath filesRoot.
constexpr int kFilesPerRegistration = 1000;
void MakeFilesToRegister(const QString& filesRoot);

// The files that the delete with files takes away: a run's own, registered in its catalogue.
constexpr int kFilesToTrash = 1000;

}  // namespace durability
