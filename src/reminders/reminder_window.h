#pragma once

#include "catalogue/rows_as_read.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppState;
namespace platform {
class SettledChoice;
}

// Which of the two windows: the current reminders, or the begun and unfinished to-dos.
enum class ReminderKind { Reminders, ToDoList };

// The "Reminders" and "To Do List" windows: a modeless list of the current items with their
// start and name, the chosen item's dates, text and status, and Properties, Refresh, Delete
// and Cancel. Each list row keeps the item's MasterID in its third column.
class ReminderWindow : public QWidget {
    Q_OBJECT
  public:
    ReminderWindow(AppState& state, ReminderKind kind, QWidget* parent = nullptr);

    ReminderKind kind() const { return kind_; }
    const QString& subType() const { return subType_; }
    QTreeWidget* reminderList() const { return list_; }

    // Reloads the list and shows its first row.
    void LoadReminderList();
    // Shows the dates, text and status of the row with that ObjectID; 0 clears the boxes.
    void DisplayReminder(std::int32_t ObjID);
    // Removes the row at `index` (1-based) and shows the row that takes its place.
    void RemoveReminder(int index);

    // The identifier a row lists, and the 1-based place of the first row that lists `id` (0
    // when none does).
    static std::int32_t rowId(const QTreeWidgetItem* row);
    int rowOf(std::int32_t id) const;

    // The View menu item that opened the window; it is enabled again when the window closes.
    void setMenuItem(QAction* item) { menuItem_ = item; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape presses Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QTreeWidgetItem* selectedRow() const;
    void selectRow(int index);
    void clearBoxes();
    void onRowClicked(QTreeWidgetItem* row);
    void onStatusChosen(int index);
    void onPropertiesClicked();
    void onRefreshClicked();
    void onDeleteClicked();
    void onCatalogueChanged();

    AppState& state_;
    ReminderKind kind_;
    QString subType_;
    QString colHeader1_;
    QString colHeader2_;
    QStringList statuses_;
    QTreeWidget* list_;
    QLineEdit* startBox_;
    QLineEdit* endBox_;
    QPushButton* cancelButton_ = nullptr;
    QComboBox* statusBox_;
    platform::SettledChoice* statusChoice_ = nullptr;
    std::int32_t shownId_ = 0;  // the item whose dates, text and status the boxes show
    // That item's row as the boxes were read from it: a status change or delete acts on this row
    // only, never on one another program wrote under the identifier since.
    RowAsRead shownRow_;
    QPlainTextEdit* textBox_;
    QDateTime shownStart_;
    QDateTime shownEnd_;
    QPointer<QAction> menuItem_;
    bool closing_ = false;
    bool reloadQueued_ = false;
    bool waitingForIndexes_ = false;
    static constexpr int kIndexWaitStepMs = 250;
};

// The open window of that kind, or nullptr.
ReminderWindow* OpenReminderWindow(const AppState& state, ReminderKind kind);

// Opens the window of that kind unless it is open: its statuses are brought up to date, its
// list loaded, and `item` disabled while it is open. `parent` is the main window.
void OpenOrShowReminderWindow(AppState& state, ReminderKind kind, QAction* item, QWidget* parent);
