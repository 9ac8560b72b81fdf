#pragma once

#include <QString>

#include <cstdint>

namespace engine {
class Database;
}

// What deleting one item's rows came to.
struct ItemDeleteOutcome {
    enum class Result {
        Deleted,  // the row is gone, and with the family's last row its annotations and versions
        Refused,  // a master that copies still refer to; nothing was deleted
        Missing,  // no row bears the identifier
    };
    Result result = Result::Missing;
    QString refusal;  // the words of the refusal
};

// Deletes the Object row of one item (not a cabinet or folder) in one transaction. A master
// whose family has other rows is refused. The item's Annotation and Migration rows hang on its
// MasterID, so they go only when the row is the last of its family; a copy leaves them to the
// master. A failure leaves the catalogue as it was and is thrown on.
ItemDeleteOutcome DeleteItemRows(engine::Database& db, std::int32_t objectId);
