#pragma once

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"

#include <QString>

#include <cstdint>
#include <optional>

// Rules of Object rows that every page writing or changing items checks: field sizes, the
// rules a row must keep, and the lookups of containers and QuickLinks.

// The size of a text field of Object (the largest text size for one declared without a size);
// 0 for a field that takes a text of any length or no text at all.
int ObjectFieldSize(const QString& field);

// What a box of the field shows of a stored text: all of it, or the first characters that the
// field holds of a text another program stored past its size (the box holds no more, and lays
// out no more); a text of any length as LongTextBoxText shows it. A text so cut is left as it
// is stored unless the user edits its box.
QString FieldBoxText(const QString& field, const QString& stored);
// True when the field's box holds the stored text whole: the user may edit it there.
bool FieldBoxHoldsWhole(const QString& field, const QString& stored);

// The first rule of the Object table that the values break: an empty text in a field that
// refuses one, or a text longer than its field. A page checks its row with this before it
// writes anything, so that a refused entry leaves nothing behind and is reported in the words
// the write itself would use.
std::optional<engine::DbError> ObjectRowFault(const engine::FieldValues& values);

// The refusal of a text longer than the field it is stored in, naming the box by its caption
// and the field's limit; "" when the text fits. Boxes whose field is shorter than what a user
// may paste are checked with this at Add, so that nothing is stored cut short unseen.
QString OverlongTextRefusal(const QString& caption, const QString& text, const QString& field);

// True when the cabinet or folder whose container path this is has its row in the catalogue,
// spelled exactly so: the trees key their nodes by the stored spelling, so rows written under
// another spelling of the path would stand under no node. Every Add checks its location with
// this inside the transaction of its insert, so a container that a second program removed
// takes no rows.
bool ContainerRowExists(engine::Database& db, const QString& containerKey);

// The refusal of an Add whose location is no longer in the catalogue.
QString ContainerGoneText(const QString& containerKey);
// What is said of a cabinet or folder that was shown, or chosen, and is no longer in the
// catalogue (another program removed, renamed or moved it).
QString ContainerNoLongerExistsText(const QString& containerKey);

// Makes the row a QuickLink: its Favourite becomes "Yes". False when no row has the identifier.
bool SetFavourite(engine::Database& db, std::int32_t objectId);
