#pragma once

#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace testing_support {

// A home folder of its own while it lives, so that the files a test deletes go to a trash of
// its own.
class ScopedHome {
  public:
    explicit ScopedHome(const QString& home)
        : home_(qgetenv("HOME")),
          data_(qgetenv("XDG_DATA_HOME")),
          hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(home + "/.local/share");
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    }
    ~ScopedHome() {
        qputenv("HOME", home_);
        if (hadData_)
            qputenv("XDG_DATA_HOME", data_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

  private:
    QByteArray home_;
    QByteArray data_;
    bool hadData_;
};

// A catalogue of its own for each test, with rows added by name.
class OperationsTest : public ::testing::Test {
  protected:
    OperationsTest() : path(MakeCatalogue(folder.path("c.vyx"))) { state.CurrentDbPath = path; }

    // The trash that deleted files go to.
    QString trashFiles() const { return folder.path("home/.local/share/Trash/files"); }

    engine::Database& db() { return *GetDatabase(state, path); }

    int add(const QString& type, const QString& name, const QVariant& container,
            const engine::FieldValues& more = {}) {
        AddObjectRow(db(), ++lastId, type, name, container, more);
        return lastId;
    }
    int cabinet(const QString& name) { return add("Cabinet", name, {}); }
    int folderIn(const QString& container, const QString& name) {
        return add("Folder", name, container);
    }
    int note(const QString& container, const QString& name, const engine::FieldValues& more = {}) {
        engine::FieldValues fields = {{"Type", "Notes"}};
        fields.insert(fields.end(), more.begin(), more.end());
        return add("Memo", name, container, fields);
    }

    QVariant field(int id, const char* name) {
        return db().scalar(QString("SELECT %1 FROM Object WHERE ObjectID = ?").arg(name), {id});
    }
    QString containerOf(int id) { return field(id, "ObjectContainer").toString(); }
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }

    // Every row of the three tables an operation may change, as text, in a fixed order.
    QStringList snapshot() {
        QStringList rows;
        for (const char* sql :
             {"SELECT * FROM Object ORDER BY ObjectID", "SELECT * FROM Annotation ORDER BY AnnoID",
              "SELECT * FROM Migration ORDER BY ObjectID, Type, Version"}) {
            const engine::RowSet set = db().openRecordset(sql);
            for (const auto& row : set.rows()) {
                QStringList values;
                for (const QVariant& value : row)
                    values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Makes the next write that meets `when` fail, as a full disk or a lock would.
    void failWhen(const QString& event, const QString& when) {
        db().execute(QString("CREATE TRIGGER injected_failure %1 ON Object WHEN %2 BEGIN "
                             "SELECT RAISE(ABORT, 'injected failure'); END")
                         .arg(event, when));
    }

    FakeServices fakes;
    TempFolder folder;
    ScopedHome home{folder.path("home")};
    QString path;
    AppState state;
    int lastId = 0;
};

}  // namespace testing_support
