/*
 * Provides a test fixture that builds a catalogue in a temporary folder holding the cabinets Cab
 * and Cab2 and the folder Cab\Sub, points the app state at it, and routes the platform clock to
 * the member `now`. Tests call open() to show a Register dialog, then reach its widgets by object
 * name through child() and the helpers built on it, so open() must come first. Because the folder
 * picker is modal, pickLocation arms a polling timer before clicking the button that shows the
 * picker. Teardown destroys the dialog, closes the explorer and clears the clock.
 */
#pragma once

#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "registration/register_dialog.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testing_support {

// A catalogue with the cabinets Cab and Cab2 and the folder Cab\Sub, and a Register dialog
// over it.
class RegisterTest : public ::testing::Test {
  protected:
    static constexpr int kMemoTab = 0;
    static constexpr int kFilesTab = 1;
    static constexpr int kLinksTab = 2;

    // `folder` is declared before `path`, so the temporary folder exists when this initializer
    // runs. The clock lambda reads `now` on every call, so a test can move time by assigning to
    // it.
    RegisterTest() : path(MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        platform::SetClock([this] { return now; });
        add("Cabinet", "Cab", {});
        add("Cabinet", "Cab2", {});
        // The container "Cab\\" places Sub inside Cab. The three rows get ids 1, 2 and 3 from
        // lastId.
        add("Folder", "Sub", "Cab\\");
    }
    ~RegisterTest() override {
        // The dialog goes first, before the explorer it may refer to through `state` is closed.
        dialog.reset();
        CloseExplorer(state);
        platform::SetClock({});
    }

    engine::Database& db() { return *GetDatabase(state, path); }
    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        AddObjectRow(db(), ++lastId, type, name, container, more);
        return lastId;
    }
    int rowCount() { return db().scalar("SELECT count(*) FROM Object").toInt(); }

    ExplorerWindow& explorer() {
        InitDisplay(state);
        return *LoadedExplorer();
    }

    RegisterDialog& open() {
        dialog = std::make_unique<RegisterDialog>(state);
        dialog->show();
        return *dialog;
    }
    template <class T>
    T* child(const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing name is reported as a failure and the pointer is
        // still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* box) { return child<QLineEdit>(box)->text(); }
    QStringList locations() {
        return {text("txtMiscLocation"), text("txtELocation"), text("Text26")};
    }
    void selectTab(int index) { child<QTabBar>("TabStrip1")->setCurrentIndex(index); }
    void typeLink(const QString& name, const QString& url) {
        child<QLineEdit>("ILinkName")->setText(name);
        child<QLineEdit>("Text20")->setText(url);
    }
    void pressAdd() { child<QPushButton>("Command13")->click(); }

    // Answers the folder picker with `act` once it shows; the picker is modal.
    static void whenPickerShows(std::function<void(FolderPicker&)> act) {
        // The timer has no parent and deletes itself through deleteLater once it finds a visible
        // picker. It polls every 5 ms, from inside the picker's own modal loop.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* picker = qobject_cast<FolderPicker*>(top);
                    picker && picker->isVisible()) {
                    poll->stop();
                    poll->deleteLater();
                    act(*picker);
                    return;
                }
            }
        });
        poll->start(5);
    }
    static std::function<void(FolderPicker&)> okOn(const QString& key) {
        return [key](FolderPicker& picker) {
            picker.selectNode(picker.node(key));
            picker.findChild<QPushButton*>("OK")->click();
        };
    }
    // Picks a location through the links page's "Select Folder..." button.
    void pickLocation(const QString& key) {
        // This must run before the click, because the click blocks until the picker closes.
        whenPickerShows(okOn(key));
        child<QPushButton>("Command17")->click();
    }

    QDateTime now{QDate(2026, 6, 1), QTime(9, 30, 15)};
    FakeServices fakes;
    TempFolder folder;
    QString path;
    AppState state;
    int lastId = 0;
    std::unique_ptr<RegisterDialog> dialog;
};

}  // namespace testing_support
