/*
 * A gtest fixture that creates a fresh catalogue file in a temporary folder, points the
 * application state at it, pins the platform clock to the `now` field and opens a PropertiesDialog
 * over the rows a test selects. A test adds rows with add, opens the dialog with open, drives its
 * widgets through child lookups by object name, clickEntry, showTab and pressApply, and reads
 * stored values back with field. Each test gets its own folder, catalogue and state, so no rows
 * carry over between tests.
 */
#pragma once

#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "properties/properties_dialog.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A catalogue of its own, a clock the test sets, and a Properties dialog over the rows a test
// selects.
class PropertiesTest : public ::testing::Test {
  protected:
    // The initializer of path reads folder, which works only because folder is declared before
    // path and so is constructed first.
    PropertiesTest() : path(MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        state.DbConnected = true;
        // The lambda reads `now` on every call, so a test that assigns a new `now` changes the
        // time the dialog sees from then on.
        platform::SetClock([this] { return now; });
        SetExplorerHost(nullptr, &state);
    }
    ~PropertiesTest() override {
        // The dialog goes first and deferred deletions are flushed here, while state and the
        // database, destroyed after this body, are still alive.
        dialog.reset();
        CloseExplorer(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SetClock({});
    }

    engine::Database& db() { return *GetDatabase(state, path); }
    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        // Identifiers come from ++lastId, so the first row a test adds gets 1, the next 2, and so
        // on.
        AddObjectRow(db(), ++lastId, type, name, container, more);
        return lastId;
    }
    QVariant field(int id, const char* name) {
        return db().scalar(QString("SELECT %1 FROM Object WHERE ObjectID = ?").arg(name), {id});
    }
    QString container(int id) { return field(id, "ObjectContainer").toString(); }

    // The dialog loaded on `ids`, shown as its opener shows it (without waiting for it).
    PropertiesDialog& open(std::vector<std::int32_t> ids, bool annotateOnly = false) {
        state.SelectedObjectIDs = std::move(ids);
        dialog = std::make_unique<PropertiesDialog>(state);
        // load is checked non-fatally, and annotate-only mode is set after loading and before
        // showing.
        EXPECT_TRUE(dialog->load());
        dialog->setAnnotateOnly(annotateOnly);
        dialog->show();
        return *dialog;
    }
    template <class T>
    T* child(const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* entries() { return child<QTreeWidget>("List1"); }
    // Clicks the entry at `row` of the "Select Item" list as the user does.
    void clickEntry(int row) {
        QTreeWidget* list = entries();
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        // The click lands at the centre of the row's visual rectangle, so it reaches the row only
        // if that row is scrolled into view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    QStringList tabs() {
        QStringList captions;
        auto* bar = child<QTabBar>("TabStrip1");
        for (int i = 0; i < bar->count(); ++i)
            captions << bar->tabText(i);
        return captions;
    }
    void showTab(const QString& caption) {
        auto* bar = child<QTabBar>("TabStrip1");
        // Selects every tab whose caption matches; an unknown caption leaves the current tab as it
        // is.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                bar->setCurrentIndex(i);
    }
    bool applyEnabled() { return child<QPushButton>("Apply")->isEnabled(); }
    void pressApply() { QTest::mouseClick(child<QPushButton>("Apply"), Qt::LeftButton); }

    QDateTime now{QDate(2026, 6, 1), QTime(9, 30, 0)};
    FakeServices fakes;
    TempFolder folder;
    QString path;
    AppState state;
    int lastId = 0;
    std::unique_ptr<PropertiesDialog> dialog;
};

}  // namespace testing_support
