/*
 * Keeps, for each catalogue row being watched, the last value this program wrote into each of its
 * fields, so that a watch can tell its own writes apart. Each OwnRowWatch registers its row, keyed
 * by path and object id, in one process-wide map guarded by a single mutex. Watches of the same
 * row share one entry and count themselves in it. NoteOwnRowWrite adds values only to rows already
 * in the map, and lastWrote compares them through SameStoredValue.
 */
#include "catalogue/own_row_writes.h"

#include "catalogue/date_value.h"

#include <QDateTime>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Shared by every watch of one row; lastWritten keeps one value per field, each new write
// replacing the one before.
struct WatchedRow {
    int watches = 0;
    std::map<QString, QVariant> lastWritten;
};

using RowKey = std::pair<QString, std::int32_t>;

std::mutex& watchLock() {
    static std::mutex lock;
    return lock;
}
std::map<RowKey, WatchedRow>& watchedRows() {
    static std::map<RowKey, WatchedRow> rows;
    return rows;
}
// Read without the lock by every writer, so that a pass over 100,000 rows pays nothing while
// no window watches one.
std::atomic<int> watchCount{0};

// Turns every missing value (Null, a null text, an invalid date or date-time) into an invalid
// QVariant before StoredFormOf sees it, so a null QString and a Null compare equal.
QVariant storedForm(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
        case QMetaType::QString:
            if (static_cast<const QString*>(value.constData())->isNull())
                return {};
            break;
        case QMetaType::QDateTime:
            if (!value.toDateTime().isValid())
                return {};
            break;
        case QMetaType::QDate:
            if (!value.toDate().isValid())
                return {};
            break;
        default:
            break;
    }
    return engine::StoredFormOf(value);
}

}  // namespace

bool SameStoredValue(const QVariant& a, const QVariant& b) {
    const QVariant first = storedForm(a);
    const QVariant second = storedForm(b);
    if (first.isNull() || second.isNull())
        return first.isNull() == second.isNull();
    // The text fallback makes, for example, the integer 5 and the text "5" the same stored value.
    return first == second || first.toString() == second.toString();
}

void NoteOwnRowWrite(const QString& path, std::int32_t objectId,
                     const engine::FieldValues& fields) {
    // No lock is taken while nothing anywhere is watched.
    if (watchCount.load(std::memory_order_acquire) == 0)
        return;
    const std::lock_guard<std::mutex> hold(watchLock());
    const auto it = watchedRows().find({path, objectId});
    if (it == watchedRows().end())
        return;
    for (const auto& [field, value] : fields)
        it->second.lastWritten[field] = value;
}

OwnRowWatch::OwnRowWatch(QString path, std::int32_t objectId)
    : path_(std::move(path)), objectId_(objectId) {
    const std::lock_guard<std::mutex> hold(watchLock());
    // operator[] creates the entry on a row's first watch; a later watch of the same row only
    // raises its count.
    ++watchedRows()[{path_, objectId_}].watches;
    watchCount.fetch_add(1, std::memory_order_release);
}

OwnRowWatch::~OwnRowWatch() {
    const std::lock_guard<std::mutex> hold(watchLock());
    const auto it = watchedRows().find({path_, objectId_});
    // Erasing with the last watch drops the row's written values, so a later watch of it starts
    // with none.
    if (it != watchedRows().end() && --it->second.watches == 0)
        watchedRows().erase(it);
    watchCount.fetch_sub(1, std::memory_order_release);
}

bool OwnRowWatch::lastWrote(const QString& field, const QVariant& value) const {
    const std::lock_guard<std::mutex> hold(watchLock());
    const auto row = watchedRows().find({path_, objectId_});
    if (row == watchedRows().end())
        return false;
    const auto written = row->second.lastWritten.find(field);
    // A field not written while watched answers false, whatever it now holds.
    return written != row->second.lastWritten.end() && SameStoredValue(written->second, value);
}
