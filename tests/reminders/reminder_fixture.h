#pragma once

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A catalogue with the folder Cab\ and one clock that the test sets.
class ReminderTest : public ::testing::Test {
  protected:
    ReminderTest() : path(MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        state.DbConnected = true;
        platform::SetClock([this] { return now; });
        AddObjectRow(db(), ++lastId, "Cabinet", "Cab", {});
    }
    ~ReminderTest() override { platform::SetClock({}); }

    engine::Database& db() { return *GetDatabase(state, path); }

    // A reminder or to-do in Cab\ with its dates, status (Null for none) and repeat code.
    int addItem(const QString& type, const QString& name, const QDateTime& start,
                const QDateTime& end, const QVariant& status, int repeat = 0,
                const engine::FieldValues& more = {}) {
        engine::FieldValues fields = {
            {"Type", type}, {"ObjDate1", start}, {"ObjDate2", end}, {"Status", repeat}};
        if (!status.isNull())
            fields.push_back({"FilePath", status});
        for (const auto& field : more)
            fields.push_back(field);
        AddObjectRow(db(), ++lastId, "Memo", name, "Cab\\", fields);
        return lastId;
    }
    QVariant field(int id, const char* name) {
        return db().scalar(QString("SELECT %1 FROM Object WHERE ObjectID = ?").arg(name), {id});
    }
    QString status(int id) { return field(id, "FilePath").toString(); }
    // A connection of another tool, which writes with the schema's checks off.
    std::unique_ptr<engine::Database> anotherTool() {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        return other;
    }

    QDateTime now{QDate(2026, 6, 1), QTime(9, 30, 0)};
    FakeServices fakes;
    TempFolder folder;
    QString path;
    AppState state;
    int lastId = 0;
};

}  // namespace testing_support
