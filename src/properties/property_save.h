#pragma once

#include "properties/item_record.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// The label and description of the version shown on the Status page.
struct VersionEdit {
    QString version;
    QString type;  // "A" or "M"
    QString label;
    QString comment;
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

struct SaveResult {
    // Changed: the row is no longer what the dialog read (another program changed it, or
    // deleted it and wrote another under its identifier); nothing was written.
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
};

// Writes the edits into the Object row `rowId` and the shown version's Migration row of
// `masterId`, in one transaction, when the row still holds exactly what `read` holds (checked
// inside that transaction; without `read` nothing is compared): a refused name, changed dates out
// of order, a text too long for its field or a failing write leave the catalogue as it was. A
// container's new name is carried into every path beneath it in the same transaction.
SaveResult SaveProperties(engine::Database& db, std::int32_t rowId, std::int32_t masterId,
                          const PropertyEdits& edits, const QDateTime& now,
                          const ItemRecord* read = nullptr);

// Writes only the shown version's label and description; false when there is no such version.
bool SaveVersionText(engine::Database& db, std::int32_t masterId, const VersionEdit& edit);
