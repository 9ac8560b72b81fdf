#include "reminders/reminder_status.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/object_row.h"

#include <QVariant>

#include <unordered_map>

bool Repeats(int code) {
    switch (code) {
        case repeat_code::Daily:
        case repeat_code::Weekly:
        case repeat_code::Monthly:
        case repeat_code::Quarterly:
        case repeat_code::Yearly:
            return true;
        default:
            return false;
    }
}

QDateTime NextOccurrence(const QDateTime& when, int code) {
    // Date and time are stepped apart, so a change of clock time in between never shifts the
    // time of day. QDate's month and year steps already clip to the month's last day.
    const QDate day = when.date();
    QDate next;
    switch (code) {
        case repeat_code::Daily:
            next = day.addDays(1);
            break;
        case repeat_code::Weekly:
            next = day.addDays(7);
            break;
        case repeat_code::Monthly:
            next = day.addMonths(1);
            break;
        case repeat_code::Quarterly:
            next = day.addMonths(3);
            break;
        case repeat_code::Yearly:
            next = day.addYears(1);
            break;
        default:
            return when;
    }
    return QDateTime(next, when.time());
}

namespace {

bool isOneOf(const QVariant& status, std::initializer_list<const QString*> values) {
    if (status.isNull())
        return false;
    const QString text = status.toString();
    for (const QString* value : values) {
        if (text == *value)
            return true;
    }
    return false;
}

const QString kEmpty = QStringLiteral("");  // bound as the empty text, never as Null

// Status writes of one update, so that a row visited after a write to its master (or to
// itself) sees that write and not the value read when the pass began.
class StatusWriter {
  public:
    StatusWriter(engine::Database& db, std::vector<std::int32_t>& written)
        : db_(db), written_(written) {}

    QVariant statusOf(std::int32_t id, const QVariant& read) const {
        const auto it = statuses_.find(id);
        return it == statuses_.end() ? read : it->second;
    }
    void write(std::int32_t id, const QString& status) {
        if (id == 0)
            return;
        if (db_.execute(QStringLiteral("UPDATE Object SET FilePath = ? WHERE ObjectID = ?"),
                        {status, id}) > 0) {
            statuses_[id] = status;
            written_.push_back(id);
        }
    }
    // The row's own field, without telling the lists: its master's write does that.
    void writeOwn(std::int32_t id, const QString& status) {
        db_.execute(QStringLiteral("UPDATE Object SET FilePath = ? WHERE ObjectID = ?"),
                    {status, id});
        statuses_[id] = status;
    }

  private:
    engine::Database& db_;
    std::vector<std::int32_t>& written_;
    std::unordered_map<std::int32_t, QVariant> statuses_;
};

void overduePass(engine::Database& db, bool reminder, const QString& type, const QDateTime& now,
                 StatusWriter& writer) {
    // Only the rows that a rule may change are read: every tick visits the overdue rows, and
    // most of them (expired, late, done) are left as they are. A row is read when it repeats,
    // or when it is a master whose status may change: by its own stored status, or, for a
    // to-do, by the "Rescheduled" that one of its copies may write to it first.
    const QVariantList repeating{repeat_code::Daily, repeat_code::Weekly, repeat_code::Monthly,
                                 repeat_code::Quarterly, repeat_code::Yearly};
    QVariantList params{type, now};
    params << repeating;
    QString changeable;
    if (reminder) {
        changeable = QStringLiteral("FilePath IN (?, ?)");
        params << kEmpty << reminder_status::Active;
    } else {
        changeable = QStringLiteral(
            "FilePath IS NULL OR FilePath IN (?, ?, ?) OR EXISTS (SELECT 1 FROM Object AS Copy "
            "WHERE Copy.MasterID = Object.ObjectID AND Copy.ObjectID <> Object.ObjectID)");
        params << kEmpty << todo_status::Pending << todo_status::Rescheduled;
    }
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ObjectID, MasterID, FilePath, Status, ObjDate1, ObjDate2 "
                       "FROM Object WHERE Type = ? AND ObjDate2 < ? AND (Status IN (?, ?, ?, ?, ?) "
                       "OR (ObjectID = MasterID AND (%1)))")
            .arg(changeable),
        params);
    for (const auto& row : rows.rows()) {
        const std::int32_t id = row[0].toInt();
        const std::int32_t master = row[1].toInt();
        const QVariant status = writer.statusOf(id, row[2]);

        if (id == master) {
            if (reminder && isOneOf(status, {&kEmpty, &reminder_status::Active}))
                writer.write(master, reminder_status::Expired);
            else if (!reminder &&
                     (status.isNull() ||
                      isOneOf(status, {&kEmpty, &todo_status::Pending, &todo_status::Rescheduled})))
                writer.write(master, todo_status::Late);
        }

        // A to-do is moved on only once it is done, or when it never had a status.
        if (!reminder && !status.isNull() && status.toString() != todo_status::Completed)
            continue;
        const int code = row[3].isNull() ? repeat_code::Once : row[3].toInt();
        if (!Repeats(code))
            continue;
        QDateTime start = row[4].toDateTime();
        QDateTime end = row[5].toDateTime();
        while (end <= now) {
            end = NextOccurrence(end, code);
            if (start.isValid())
                start = NextOccurrence(start, code);
        }
        db.execute(
            QStringLiteral("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ? WHERE ObjectID = ?"),
            {start.isValid() ? QVariant(start) : QVariant(), end, id});
        writer.write(master, reminder ? reminder_status::Rescheduled : todo_status::Rescheduled);
    }
}

void currentPass(engine::Database& db, bool reminder, const QString& type, const QDateTime& now,
                 StatusWriter& writer) {
    const engine::RowSet rows =
        db.openRecordset(QStringLiteral("SELECT ObjectID, MasterID, FilePath FROM Object "
                                        "WHERE Type = ? AND ObjDate1 < ? AND ObjDate2 > ?"),
                         {type, now, now});
    for (const auto& row : rows.rows()) {
        const std::int32_t id = row[0].toInt();
        const std::int32_t master = row[1].toInt();
        const QVariant status = writer.statusOf(id, row[2]);
        QString next;
        if (reminder && !status.isNull() &&
            !isOneOf(status, {&reminder_status::Active, &reminder_status::Stopped}))
            next = reminder_status::Active;
        else if (!reminder &&
                 isOneOf(status, {&kEmpty, &todo_status::Late, &todo_status::Rescheduled}))
            next = todo_status::Pending;
        if (next.isNull())
            continue;
        writer.writeOwn(id, next);
        writer.write(master, next);
    }
}

}  // namespace

std::vector<std::int32_t> UpdateStatuses(engine::Database& db, const QString& type,
                                         const QDateTime& now) {
    std::vector<std::int32_t> written;
    const bool reminder = type == memo_type::Reminder;
    if (!reminder && type != memo_type::ToDo)
        return written;
    engine::Transaction transaction(db);
    StatusWriter writer(db, written);
    try {
        overduePass(db, reminder, type, now, writer);
        currentPass(db, reminder, type, now, writer);
    } catch (const engine::DbError&) {
        // What was written before the failure stays.
        try {
            transaction.commit();
        } catch (const engine::DbError&) {
        }
        throw;
    }
    transaction.commit();
    return written;
}

bool WriteObjectStatus(engine::Database& db, std::int32_t objectId, const QString& status,
                       bool stampModified, bool stampLastAccessed, const QDateTime& now) {
    if (objectId == 0)
        return false;
    QString sql = QStringLiteral("UPDATE Object SET FilePath = ?");
    QVariantList params{status};
    if (stampModified) {
        sql += QStringLiteral(", Modified = ?");
        params << now;
    }
    if (stampLastAccessed) {
        sql += QStringLiteral(", LastAccessed = ?");
        params << now;
    }
    sql += QStringLiteral(" WHERE ObjectID = ?");
    params << objectId;
    return db.execute(sql, params) > 0;
}

namespace {

QString trimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

}  // namespace

QStringList DueTexts(engine::Database& db, const QString& type, const QDateTime& now) {
    QStringList texts;
    const bool reminder = type == memo_type::Reminder;
    try {
        const engine::RowSet rows =
            reminder ? db.openRecordset(
                           QStringLiteral("SELECT FilePath, ObjDate2, Description, ObjectName "
                                          "FROM Object WHERE Type = ? AND ObjDate1 < ? AND "
                                          "ObjDate2 > ?"),
                           {type, now, now})
                     : db.openRecordset(
                           QStringLiteral("SELECT FilePath, ObjDate2, Description, ObjectName "
                                          "FROM Object WHERE Type = ? AND ObjDate1 < ?"),
                           {type, now});
        for (const auto& row : rows.rows()) {
            const QVariant& status = row[0];
            if (reminder && isOneOf(status, {&reminder_status::Stopped, &reminder_status::Expired}))
                continue;
            if (!reminder && isOneOf(status, {&todo_status::Completed}) &&
                !(row[1].isValid() && row[1].toDateTime() > now))
                continue;
            const QString description = row[2].toString();
            QString text = description.isEmpty() ? row[3].toString() : description;
            if (!reminder)
                text = status.toString() + QStringLiteral(":- ") + text;
            texts << trimSpaces(text);
        }
    } catch (const engine::DbError&) {
        // The texts gathered so far are what is due.
    }
    return texts;
}
