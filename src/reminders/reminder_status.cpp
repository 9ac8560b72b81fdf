#include "reminders/reminder_status.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/master_row.h"
#include "catalogue/object_row.h"
#include "catalogue/own_row_writes.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/stored_date_bounds.h"
#include "catalogue/text_length.h"
#include "platform/local_time.h"

#include <QVariant>

#include <algorithm>
#include <optional>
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

namespace {

// The days of one step of a daily or weekly code; 0 for the calendar steps.
int daysPerStep(int code) {
    return code == repeat_code::Daily ? 1 : code == repeat_code::Weekly ? 7 : 0;
}

// The months of one step of a monthly, quarterly or yearly code.
int monthsPerStep(int code) {
    return code == repeat_code::Monthly ? 1 : code == repeat_code::Quarterly ? 3 : 12;
}

// The last year a stored date can hold.
constexpr int kLastStoredYear = 9999;

// After this many calendar steps a day of the month has been cut short as far as it ever will:
// two years of any step pass a February that has 28 days, and the months a step can reach have
// shown their shortest length.
constexpr qint64 kStepsThatCutShortest = 24;

// `day` moved on by `steps` steps of the repeat code; an invalid date past what a stored date can
// hold. A calendar step adds one interval to the date the step before reached, so a day of the
// month that a shorter month cut short stays cut short (31 January, 28 February, 28 March): the
// day is the least of the stored one and the lengths of the months stepped through.
QDate steppedBy(const QDate& day, int code, qint64 steps) {
    if (const int days = daysPerStep(code)) {
        const QDate moved = day.addDays(steps * days);
        return moved.isValid() && moved.year() <= kLastStoredYear ? moved : QDate();
    }
    const qint64 months = steps * monthsPerStep(code);
    const qint64 first = qint64(day.year()) * 12 + (day.month() - 1);
    const qint64 target = first + months;
    if (target / 12 > kLastStoredYear)
        return {};
    int dayOfMonth = day.day();
    const qint64 cutting = std::min(steps, kStepsThatCutShortest);
    for (qint64 step = 1; step <= cutting && dayOfMonth > 28; ++step) {
        const qint64 month = first + step * monthsPerStep(code);
        dayOfMonth =
            std::min(dayOfMonth, QDate(int(month / 12), int(month % 12) + 1, 1).daysInMonth());
    }
    const QDate monthStart(int(target / 12), int(target % 12) + 1, 1);
    return QDate(monthStart.year(), monthStart.month(),
                 std::min(dayOfMonth, monthStart.daysInMonth()));
}

// Steps of the repeat code that leave `day` still before `today`: none of them can reach the
// first occurrence that ends after now, which at most a step or two more reaches.
qint64 stepsSurelyBehind(const QDate& day, const QDate& today, int code) {
    if (const int days = daysPerStep(code)) {
        const qint64 behind = day.daysTo(today);
        return behind > 0 ? (behind - 1) / days : 0;
    }
    const qint64 behind =
        (qint64(today.year()) * 12 + today.month()) - (qint64(day.year()) * 12 + day.month());
    return behind > 0 ? (behind - 1) / monthsPerStep(code) : 0;
}

}  // namespace

namespace {

struct Occurrence {
    QDateTime start;  // clock readings; the start invalid when the row has no start
    QDateTime end;
};

// The first occurrence of a repeating row whose end comes after `now`, both dates moved on by
// the same steps; none when the row has no end or the occurrence lies past what a date can
// hold. The dates are clock readings: a step adds to the date the user gave and keeps the time
// of day as given, even where the clocks skip it on the day a step reaches, so nothing is ever
// guessed back. The steps are counted, not walked, so that a row left for centuries costs no
// more than one of last month.
std::optional<Occurrence> firstOccurrenceEndingAfter(const QDateTime& start, const QDateTime& end,
                                                     int code, const QDateTime& now) {
    if (!Repeats(code) || !end.isValid() || !now.isValid())
        return std::nullopt;
    const QDate endDay = end.date();
    qint64 steps = std::max<qint64>(1, stepsSurelyBehind(endDay, now.date(), code));
    QDateTime nextEnd;
    // Past the steps surely behind, the step into today's month (or day) and one more reach it.
    for (int tries = 0;; ++steps, ++tries) {
        const QDate day = steppedBy(endDay, code, steps);
        if (!day.isValid() || tries > 3)
            return std::nullopt;
        nextEnd = platform::ClockReading(day, end.time());
        if (platform::DueMoment(nextEnd) > now)
            break;
    }
    Occurrence next;
    next.end = nextEnd;
    if (start.isValid()) {
        const QDate day = steppedBy(start.date(), code, steps);
        if (!day.isValid())
            return std::nullopt;
        next.start = platform::ClockReading(day, start.time());
    }
    return next;
}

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

// A stored date as the clocks' reading it is; none for a value that is no date.
QDateTime dateOf(const QVariant& stored) {
    return engine::StoredClockReading(stored);
}

// A row as the pass read it: its engine row number and its identifier. Every write addresses
// the row by both: once another program has dropped the unique index it may have written a
// second row under the identifier (a note in another cabinet, say), and a write by identifier
// alone would give that row what was decided for this one.
struct PassRow {
    qint64 rowNumber = 0;
    std::int32_t id = 0;
};

// The row of a copy's master, the one every list takes, so that its status and the writes to
// it come from one row however many bear the identifier; no row when there is none. Joined as
// Master, after "FROM Object".
const QString kMasterJoin = MasterRowJoin(QStringLiteral("Object"), QStringLiteral("Master"));

// A row of a pass and the row of its master (itself when it is its own), as the identifiers'
// reader takes them. A row whose ObjectID is no identifier the program holds takes no part:
// read at 32 bits it would be written, and told to the lists, as another row.
struct PassIds {
    PassRow own;
    bool ownMaster = false;
    PassRow master;
};

std::optional<PassIds> passIdsOf(const QVariant& rowNumber, const QVariant& objectId,
                                 const QVariant& masterId, const QVariant& masterRowNumber) {
    const std::optional<std::int32_t> id = HeldIdentifier(objectId);
    if (!id)
        return std::nullopt;
    const std::optional<std::int32_t> master = HeldIdentifier(masterId);
    PassIds ids;
    ids.own = {rowNumber.toLongLong(), *id};
    ids.ownMaster = master == id;
    ids.master =
        ids.ownMaster ? ids.own : PassRow{masterRowNumber.toLongLong(), master.value_or(0)};
    return ids;
}

// One write of an update, as planned from the rows read.
struct PlannedWrite {
    enum class Kind {
        Status,     // the item's status; tells the lists
        OwnStatus,  // a row's own status field; its master's write tells the lists
        Dates,      // the next occurrence's start and end
        End,        // the next occurrence's end; the start is no date and is left
    };
    Kind kind;
    PassRow row;
    QString status;
    QDateTime start;
    QDateTime end;
};

// A repeating row that the pass over overdue rows moved on: the pass over current rows finds it
// at its new dates.
struct MovedRow {
    PassRow row;
    PassRow master;
    bool masterExists;
    QVariant status;        // the row's own, as read
    QVariant masterStatus;  // as read
    Occurrence next;
};

// The writes of one update, so that a row visited after a write to its master (or to itself)
// sees that write and not the value read when the pass began. A writer that plans writes
// nothing: it keeps the writes in order, to be made later in one short transaction, and the
// rows it moved on, which the writing passes would find again among the current ones.
class StatusWriter {
  public:
    StatusWriter(engine::Database& db, std::vector<std::int32_t>& written, bool planning)
        : db_(db), written_(written), planning_(planning) {}

    bool planning() const { return planning_; }
    bool changesAnything() const { return changes_ > 0; }
    const std::vector<PlannedWrite>& plannedWrites() const { return planned_; }
    const std::vector<MovedRow>& movedRows() const { return moved_; }

    QVariant statusOf(const PassRow& row, const QVariant& read) const {
        const auto it = statuses_.find(row.rowNumber);
        return it == statuses_.end() ? read : it->second;
    }
    // A row that is not there (`exists` false: a copy's master gone) is written nothing; when
    // writing, the engine tells that.
    void write(const PassRow& row, const QString& status, bool exists) {
        if (row.id == 0)
            return;
        if (planning_) {
            if (!exists)
                return;
            planned_.push_back({PlannedWrite::Kind::Status, row, status, {}, {}});
        } else if (db_.execute(QStringLiteral("UPDATE Object SET FilePath = ? WHERE "
                                              "rowid = ? AND ObjectID = ?"),
                               {status, row.rowNumber, row.id}) == 0) {
            return;
        } else {
            written_.push_back(row.id);
            NoteOwnRowWrite(db_.path(), row.id, {{QStringLiteral("FilePath"), status}});
        }
        statuses_[row.rowNumber] = status;
        ++changes_;
    }
    // The row's own field, without telling the lists: its master's write does that.
    void writeOwn(const PassRow& row, const QString& status) {
        if (planning_) {
            planned_.push_back({PlannedWrite::Kind::OwnStatus, row, status, {}, {}});
        } else if (db_.execute(
                       QStringLiteral(
                           "UPDATE Object SET FilePath = ? WHERE rowid = ? AND ObjectID = ?"),
                       {status, row.rowNumber, row.id}) > 0) {
            NoteOwnRowWrite(db_.path(), row.id, {{QStringLiteral("FilePath"), status}});
        }
        statuses_[row.rowNumber] = status;
        ++changes_;
    }
    // A start that is no date is left as it is.
    void writeDates(const PassRow& row, const PassRow& master, bool masterExists,
                    const QVariant& status, const QVariant& masterStatus, const Occurrence& next) {
        ++changes_;
        if (planning_) {
            planned_.push_back(
                {next.start.isValid() ? PlannedWrite::Kind::Dates : PlannedWrite::Kind::End, row,
                 QString(), next.start, next.end});
            moved_.push_back({row, master, masterExists, status, masterStatus, next});
            return;
        }
        if (next.start.isValid()) {
            if (db_.execute(QStringLiteral("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ? WHERE "
                                           "rowid = ? AND ObjectID = ?"),
                            {next.start, next.end, row.rowNumber, row.id}) > 0)
                NoteOwnRowWrite(db_.path(), row.id,
                                {{QStringLiteral("ObjDate1"), next.start},
                                 {QStringLiteral("ObjDate2"), next.end}});
        } else if (db_.execute(
                       QStringLiteral(
                           "UPDATE Object SET ObjDate2 = ? WHERE rowid = ? AND ObjectID = ?"),
                       {next.end, row.rowNumber, row.id}) > 0) {
            NoteOwnRowWrite(db_.path(), row.id, {{QStringLiteral("ObjDate2"), next.end}});
        }
    }

  private:
    engine::Database& db_;
    std::vector<std::int32_t>& written_;
    bool planning_;
    int changes_ = 0;
    std::unordered_map<qint64, QVariant> statuses_;  // by row number
    std::vector<PlannedWrite> planned_;
    std::vector<MovedRow> moved_;
};

// Makes the planned writes, each row's in one statement: a row's later write of a field takes
// the place of its earlier one, and rows are written each by its own row number and identifier, so
// only the last value of each field counts. The identifiers whose status was written go to
// `written`, once for each write of the status, as a write of each would have told them.
void makePlannedWrites(engine::Database& db, const std::vector<PlannedWrite>& writes,
                       std::vector<std::int32_t>& written) {
    struct RowWrites {
        std::optional<QString> status;
        int statusWrites = 0;  // those that tell the lists
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
    };
    std::vector<PassRow> order;
    std::unordered_map<qint64, RowWrites> rows;  // by row number
    rows.reserve(writes.size());
    for (const PlannedWrite& write : writes) {
        auto [it, added] = rows.try_emplace(write.row.rowNumber);
        if (added)
            order.push_back(write.row);
        RowWrites& row = it->second;
        switch (write.kind) {
            case PlannedWrite::Kind::Status:
                ++row.statusWrites;
                row.status = write.status;
                break;
            case PlannedWrite::Kind::OwnStatus:
                row.status = write.status;
                break;
            case PlannedWrite::Kind::Dates:
                row.start = write.start;
                row.end = write.end;
                break;
            case PlannedWrite::Kind::End:
                row.end = write.end;
                break;
        }
    }
    for (const PassRow& at : order) {
        const RowWrites& row = rows[at.rowNumber];
        QString sql = QStringLiteral("UPDATE Object SET ");
        QVariantList params;
        engine::FieldValues fields;
        const auto set = [&](const char* field, const QVariant& value) {
            if (!params.isEmpty())
                sql += QStringLiteral(", ");
            sql += QLatin1String(field) + QStringLiteral(" = ?");
            params << value;
            fields.push_back({QLatin1String(field), value});
        };
        if (row.status)
            set("FilePath", *row.status);
        if (row.start)
            set("ObjDate1", *row.start);
        if (row.end)
            set("ObjDate2", *row.end);
        sql += QStringLiteral(" WHERE rowid = ? AND ObjectID = ?");
        params << at.rowNumber << at.id;
        if (db.execute(sql, params) > 0) {
            written.insert(written.end(), row.statusWrites, at.id);
            NoteOwnRowWrite(db.path(), at.id, fields);
        }
    }
}

// The next occurrences found for the rows of one update, by row, with the stored values they
// were found from: the writing pass after the planning one finds them again only for a row that
// changed in between.
class PlannedMoves {
  public:
    template <typename Find>
    std::optional<Occurrence> next(qint64 rowNumber, const QVariant& start, const QVariant& end,
                                   int code, const Find& find) {
        auto it = planned_.find(rowNumber);
        if (it == planned_.end() || it->second.start != start || it->second.end != end ||
            it->second.code != code)
            it = planned_.insert_or_assign(rowNumber, Planned{start, end, code, find()}).first;
        return it->second.next;
    }

  private:
    struct Planned {
        QVariant start;
        QVariant end;
        int code;
        std::optional<Occurrence> next;
    };
    std::unordered_map<qint64, Planned> planned_;  // by row number
};

void overduePass(engine::Database& db, bool reminder, const QString& type, const QDateTime& now,
                 StatusWriter& writer, PlannedMoves& moves) {
    // Only the rows that a rule may change are read: every tick visits the overdue rows, and
    // most of them (expired, late, done) are left as they are. A row is read when it repeats,
    // or when it is a master whose status may change: by its own stored status, or, for a
    // to-do, by the "Rescheduled" that one of its copies may write to it first.
    const QVariantList repeating{repeat_code::Daily, repeat_code::Weekly, repeat_code::Monthly,
                                 repeat_code::Quarterly, repeat_code::Yearly};
    const engine::StoredDateCondition ended = engine::StoredDatesUpTo(
        QStringLiteral("Object.ObjDate2"), platform::PassedReadingsBelow(now));
    QVariantList params{type};
    params << ended.params << repeating;
    QString changeable;
    if (reminder) {
        changeable = QStringLiteral("Object.FilePath IS NULL OR Object.FilePath IN (?, ?)");
        params << kEmpty << reminder_status::Active;
    } else {
        changeable = QStringLiteral(
            "Object.FilePath IS NULL OR Object.FilePath IN (?, ?, ?) OR EXISTS (SELECT 1 FROM "
            "Object AS Copy "
            "WHERE Copy.MasterID = Object.ObjectID AND Copy.ObjectID <> Object.ObjectID)");
        params << kEmpty << todo_status::Pending << todo_status::Rescheduled;
    }
    // A copy's master comes along: the copy is decided for by the status its master carries.
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT Object.rowid, Object.ObjectID, Object.MasterID, Object.FilePath, "
                       "Object.Status, CAST(Object.ObjDate1 AS TEXT), CAST(Object.ObjDate2 AS "
                       "TEXT), Master.FilePath, Master.rowid FROM Object%1 WHERE Object.Type = ? "
                       "AND %3 AND (Object.Status IN (?, ?, ?, ?, ?) OR "
                       "(Object.ObjectID = Object.MasterID AND (%2)))")
            .arg(kMasterJoin, changeable, ended.sql),
        params);
    const platform::ReadingsAgainst readings(now);
    for (const auto& row : rows.rows()) {
        // An end that is no date is not overdue, whatever its text sorts before.
        const QDateTime end = dateOf(row[6]);
        if (!end.isValid() || !readings.passed(end))
            continue;
        const std::optional<PassIds> ids = passIdsOf(row[0], row[1], row[2], row[8]);
        if (!ids)
            continue;
        const PassRow own = ids->own;
        const bool ownMaster = ids->ownMaster;
        const PassRow master = ids->master;
        const bool masterExists = ownMaster || !row[8].isNull();
        const QVariant status = writer.statusOf(own, row[3]);

        if (ownMaster) {
            // No status is the empty one wherever the rules do not tell them apart.
            if (reminder &&
                (status.isNull() || isOneOf(status, {&kEmpty, &reminder_status::Active})))
                writer.write(master, reminder_status::Expired, true);
            else if (!reminder &&
                     (status.isNull() ||
                      isOneOf(status, {&kEmpty, &todo_status::Pending, &todo_status::Rescheduled})))
                writer.write(master, todo_status::Late, true);
        }

        // A to-do is moved on only once it is done, or when it never had a status. A copy
        // carries the status it was copied with, which nobody sees or changes: the item's own
        // status is its master's.
        const QVariant itemStatus =
            !ownMaster && masterExists ? writer.statusOf(master, row[7]) : status;
        if (!reminder && !itemStatus.isNull() && itemStatus.toString() != todo_status::Completed)
            continue;
        const int code = row[4].isNull() ? repeat_code::Once : row[4].toInt();
        const std::optional<Occurrence> next = moves.next(own.rowNumber, row[5], row[6], code, [&] {
            return firstOccurrenceEndingAfter(dateOf(row[5]), end, code, now);
        });
        if (!next)
            continue;
        writer.writeDates(own, master, masterExists, row[3], row[7], *next);
        writer.write(master, reminder ? reminder_status::Rescheduled : todo_status::Rescheduled,
                     masterExists);
    }
}

// The status that the pass over current rows gives an item of this status: a reminder with a
// status other than "Active" and "Stopped" becomes "Active", a to-do that is "", "Late" or
// "Rescheduled" becomes "Pending"; none for any other, which keeps its status. A reminder without
// a status keeps it; a to-do without one is taken as "", which the rule does not tell it from.
QString currentStatusFor(bool reminder, const QVariant& status) {
    if (reminder)
        return !status.isNull() &&
                       !isOneOf(status, {&reminder_status::Active, &reminder_status::Stopped})
                   ? reminder_status::Active
                   : QString();
    return status.isNull() ||
                   isOneOf(status, {&kEmpty, &todo_status::Late, &todo_status::Rescheduled})
               ? todo_status::Pending
               : QString();
}

// A current row: its own status and its master's become current. Each write here gives the
// one status that is current for the type, which no rule of this pass changes again, so the
// rows may come in any order.
void makeCurrent(bool reminder, const PassRow& own, const PassRow& master, bool masterExists,
                 const QVariant& readStatus, const QVariant& readMasterStatus,
                 StatusWriter& writer) {
    const QString next = currentStatusFor(reminder, writer.statusOf(own, readStatus));
    if (next.isNull())
        return;
    writer.writeOwn(own, next);
    // A copy decides for itself, not for its master: a master the user stopped (or put in
    // progress, suspended, completed) keeps that, whatever a copy's own stale status says.
    if (own.id == master.id ||
        !currentStatusFor(reminder, writer.statusOf(master, readMasterStatus)).isNull())
        writer.write(master, next, masterExists);
}

void currentPass(engine::Database& db, bool reminder, const QString& type, const QDateTime& now,
                 StatusWriter& writer) {
    const engine::StoredDateCondition ending = engine::StoredDatesFrom(
        QStringLiteral("Object.ObjDate2"), platform::ComingReadingsAbove(now));
    QVariantList params{type};
    params << ending.params;
    // A row changes here only by its own status (makeCurrent), and every write of this pass
    // gives the status that is current, which no rule here changes again. So while no write
    // before this pass gave a row another status than the one read, the rows whose status
    // stays are not read: a window opened on thousands of current items would otherwise read
    // and decide each of them to change nothing. The statuses are compared exactly, as the
    // rules compare them (a reminder's Null stays too). The rows are then taken by their ends:
    // the index that holds the status answers the test without reading the table, and the plus
    // keeps the engine from taking them by their starts instead.
    QString staying;
    QString startColumn = QStringLiteral("Object.ObjDate1");
    if (!writer.changesAnything()) {
        if (reminder) {
            staying = QStringLiteral(" AND Object.FilePath COLLATE BINARY NOT IN (?, ?)");
            params << reminder_status::Active << reminder_status::Stopped;
        } else {
            staying = QStringLiteral(
                " AND (Object.FilePath IS NULL OR Object.FilePath COLLATE BINARY NOT IN (?, ?, ?, "
                "?))");
            params << todo_status::Pending << todo_status::InProgress << todo_status::Suspended
                   << todo_status::Completed;
        }
        startColumn = QStringLiteral("+") + startColumn;
    }
    const engine::StoredDateCondition begun =
        engine::StoredDatesUpTo(startColumn, platform::PassedReadingsBelow(now));
    params << begun.params;
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT Object.rowid, Object.ObjectID, Object.MasterID, Object.FilePath, "
                       "CAST(Object.ObjDate1 AS TEXT), CAST(Object.ObjDate2 AS TEXT), "
                       "Master.FilePath, Master.rowid FROM Object%1 WHERE Object.Type = ? AND "
                       "%4%2 AND %3")
            .arg(kMasterJoin, staying, begun.sql, ending.sql),
        params);
    const platform::ReadingsAgainst readings(now);
    for (const auto& row : rows.rows()) {
        // Dates that are no dates make no current item, whatever their texts sort as.
        const QDateTime start = dateOf(row[4]);
        const QDateTime end = dateOf(row[5]);
        if (!start.isValid() || !end.isValid() || !readings.passed(start) || !readings.toCome(end))
            continue;
        const std::optional<PassIds> ids = passIdsOf(row[0], row[1], row[2], row[7]);
        if (!ids)
            continue;
        makeCurrent(reminder, ids->own, ids->master, ids->ownMaster || !row[7].isNull(), row[3],
                    row[6], writer);
    }
    if (!writer.planning())
        return;
    // The rows the overdue pass moved on still bear their old dates in the file: those whose
    // next occurrence has begun are current as the writing pass would find them. Their new
    // dates are written in the stored form, which the query's bounds take as they take any
    // date.
    for (const MovedRow& moved : writer.movedRows()) {
        if (!moved.next.start.isValid() || !readings.passed(moved.next.start) ||
            !readings.toCome(moved.next.end))
            continue;
        makeCurrent(reminder, moved.row, moved.master, moved.masterExists, moved.status,
                    moved.masterStatus, writer);
    }
}

void runPasses(engine::Database& db, bool reminder, const QString& type, const QDateTime& now,
               StatusWriter& writer, PlannedMoves& moves) {
    overduePass(db, reminder, type, now, writer, moves);
    currentPass(db, reminder, type, now, writer);
}

// Another connection's commit since `version` was read.
qint64 dataVersion(engine::Database& db) {
    return db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

}  // namespace

std::vector<std::int32_t> UpdateStatuses(engine::Database& db, const QString& type,
                                         const QDateTime& now, StatusPassShape shape) {
    std::vector<std::int32_t> written;
    const bool reminder = type == memo_type::Reminder;
    if (!reminder && type != memo_type::ToDo)
        return written;
    PlannedMoves moves;
    // Read first: most updates find nothing to change, and those take no write lock, which
    // another program writing to the catalogue would make them wait for.
    const qint64 versionRead = dataVersion(db);
    std::vector<std::int32_t> planned;
    StatusWriter plan(db, planned, true);
    runPasses(db, reminder, type, now, plan, moves);
    if (!plan.changesAnything())
        return written;
    engine::Transaction transaction(db);
    try {
        // Under the lock nobody else writes: when nobody did since the rows were read either,
        // the planned writes are what the rows read now would give. Otherwise they are read
        // again, and each written as it is decided.
        if (shape == StatusPassShape::PlannedWrites && dataVersion(db) == versionRead) {
            makePlannedWrites(db, plan.plannedWrites(), written);
        } else {
            StatusWriter writer(db, written, false);
            runPasses(db, reminder, type, now, writer, moves);
        }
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

StatusWrite WriteObjectStatus(engine::Database& db, const RowAsRead& row, const QString& status,
                              bool stampModified, bool stampLastAccessed, const QDateTime& now) {
    if (row.id == 0)
        return StatusWrite::Changed;
    QString sql = QStringLiteral("UPDATE Object SET FilePath = ?");
    QVariantList params{status.isNull() ? kEmpty : status};
    engine::FieldValues fields{{QStringLiteral("FilePath"), params.front()}};
    if (stampModified) {
        sql += QStringLiteral(", Modified = ?");
        params << now;
        fields.push_back({QStringLiteral("Modified"), now});
    }
    if (stampLastAccessed) {
        sql += QStringLiteral(", LastAccessed = ?");
        params << now;
        fields.push_back({QStringLiteral("LastAccessed"), now});
    }
    // Checked and written under one write lock, so that nothing can come between; the row
    // found the same is addressed by its row number, which no twin of its identifier shares.
    sql += QStringLiteral(" WHERE rowid = ? AND ObjectID = ?");
    params << row.rowNumber << row.id;
    engine::Transaction write(db);
    if (!RowsChangedSince(db, {row}).empty())
        return StatusWrite::Changed;
    const bool written = db.execute(sql, params) > 0;
    write.commit();
    if (written)
        NoteOwnRowWrite(db.path(), row.id, fields);
    return written ? StatusWrite::Written : StatusWrite::Changed;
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
        // A to-do's status is its master's, as the pass over overdue rows takes it: a copy
        // carries the status it was copied with, which nobody sees or changes.
        const QString statusField =
            reminder ? QStringLiteral("FilePath")
                     : QStringLiteral(
                           "CASE WHEN %1 IS NULL THEN FilePath ELSE (SELECT Master.FilePath "
                           "FROM Object AS Master WHERE Master.rowid = %1) END")
                           .arg(MasterRowNumberOf(QStringLiteral("Object")));
        const engine::StoredDateCondition begun =
            engine::StoredDatesUpTo(QStringLiteral("ObjDate1"), platform::PassedReadingsBelow(now));
        const engine::StoredDateCondition ending =
            engine::StoredDatesFrom(QStringLiteral("ObjDate2"), platform::ComingReadingsAbove(now));
        const QString select =
            QStringLiteral(
                "SELECT %1, CAST(ObjDate2 AS TEXT), %2, %3, CAST(ObjDate1 AS TEXT) FROM Object "
                "WHERE Type = ? AND %4")
                .arg(ShownTextSql(statusField), ShownTextSql(QStringLiteral("Description")),
                     ShownTextSql(QStringLiteral("ObjectName")), begun.sql);
        QVariantList params{type};
        params << begun.params;
        if (reminder)
            params << ending.params;
        const engine::RowSet rows = db.openRecordset(
            reminder ? select + QStringLiteral(" AND ") + ending.sql : select, params);
        const platform::ReadingsAgainst readings(now);
        for (const auto& row : rows.rows()) {
            // A date that is no date makes nothing due, whatever its text sorts as.
            const QDateTime start = dateOf(row[4]);
            const QDateTime end = dateOf(row[1]);
            if (!start.isValid() || !readings.passed(start) ||
                (reminder && (!end.isValid() || !readings.toCome(end))))
                continue;
            const QVariant& status = row[0];
            if (reminder && isOneOf(status, {&reminder_status::Stopped, &reminder_status::Expired}))
                continue;
            if (!reminder && isOneOf(status, {&todo_status::Completed}) &&
                !(end.isValid() && readings.toCome(end)))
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
