#pragma once

#include "catalogue/engine_database.h"
#include "properties/item_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>

// The label and description of the version shown on the Status page; none for a box the user
// left as it was filled, which may hold only the start of what is stored.
struct VersionEdit {
    QString version;
    QString type;  // "A" or "M"
    std::optional<QString> label;
    std::optional<QString> comment;
};

// What the Properties dialog's boxes hold for the shown item when it is saved. Only the fields
// of the row's type are written.
struct PropertyEdits {
    QString name;
    QString description;
    QString keywords;
    bool quickLink = false;
    QString label;  // files
    QString url;    // internet links
    QString place;  // memo items: the place, a note's status or a reminder's status
    // Memo items: a date the user changed; none writes back the stored one, Null included.
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<int> repeatCode;  // reminders and to-dos; none keeps the stored code
    QString addressedBy;            // memo items
    QString addressTo;              // memo items
    std::optional<VersionEdit> version;
};

class OwnRowWatch;

// What the dialog's boxes stand on, so that a save can tell the user's edits from what changed
// in the row since the boxes showed it: the row's engine number and kind, the stored value that
// each field a save writes had when its box was filled (or last saved), and what the boxes write
// while the user leaves them as they were then.
struct ShownRow {
    qint64 rowNumber = 0;
    int rowsBearingId = 1;
    QString objectType;
    QString memoType;
    std::map<QString, QVariant> stored;
    engine::FieldValues untouched;
    // Tells this program's own writes to the row since it was read; none counts every change
    // as another program's.
    const OwnRowWatch* ownWrites = nullptr;
};

// The boxes as just filled from `record`, or as a save left them: every field stands on the
// record's value.
ShownRow ShownRowOf(const ItemRecord& record, const PropertyEdits& boxes);

// The boxes, after the dialog was told of the change a refused save met, now stand on the row
// as it is for the fields named (and on the row itself, when it was written again under its
// identifier): a second save writes the user's values over it.
void TakeAsShown(ShownRow& shown, const ItemRecord& current, const QStringList& fields);

// The boxes of the fields named were filled again from `record`, and `boxes` is what they all
// hold now, none edited.
void RefilledAsShown(ShownRow& shown, const ItemRecord& record, const QStringList& fields,
                     const PropertyEdits& boxes);

struct SaveResult {
    // Changed: the user edited a field that changed in the row since the dialog showed it
    // (another program or this one wrote it), or another program replaced or twinned the row
    // under its identifier; nothing was written. A field the user did not edit is taken as it
    // is now, and does not stand in the way.
    enum Outcome { Saved, NoRow, Refused, Changed };
    Outcome outcome = Saved;
    QString refusal;     // the words of a refusal
    bool clash = false;  // the refusal is another container bearing the name
    QString storedName;  // the row's name as it was before the save
    QString objectType;
    QString memoType;
    // A cabinet or folder that took a new name: its path before and after.
    QString oldPath;
    QString newPath;
    // The row as the save left it, read inside its transaction: what the dialog holds as read
    // from now on.
    std::optional<ItemRecord> written;
    // Changed: the row as it is now, and the edited fields that changed in it. `sameKind` is
    // false when the row is now of another type, which the dialog's pages cannot save to.
    std::optional<ItemRecord> current;
    QStringList clashes;
    bool sameKind = true;
    // Saved with a ShownRow: what the boxes stand on from now on (the fields written stand on
    // what was written, those taken as they were found keep what their boxes show).
    std::optional<ShownRow> shownAfter;
};

// Writes the edits into the Object row `rowId` and the shown version's Migration row of
// `masterId`, in one transaction: a refused name, changed dates out of order, a text too long
// for its field or a failing write leave the catalogue as it was. A container's new name is
// carried into every path beneath it in the same transaction. With `shown`, the row is compared
// field by field, inside that transaction, with what the boxes stand on: a field that changed
// since is left as it is now unless the user edited it, and an edited one refuses the save
// (Changed) unless the row now holds the user's value; the refusal says that another program
// changed the item, or, when each such change is this program's own, what the item holds now.
// Without `shown` nothing is compared.
SaveResult SaveProperties(engine::Database& db, std::int32_t rowId, std::int32_t masterId,
                          const PropertyEdits& edits, const QDateTime& now,
                          const ShownRow* shown = nullptr);

// Writes only the shown version's label and description, those the edit holds; false when there
// is no such version.
bool SaveVersionText(engine::Database& db, std::int32_t masterId, const VersionEdit& edit);
