#pragma once

#include "platform/file_icons.h"

#include <QDialog>

class KeyedList;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTimeEdit;
struct AppState;
struct SearchResult;

// The Search window: finds items by name, dates, keywords or description, optionally below a
// picked folder, and lists the masters found.
class frmOptions : public QDialog {
    Q_OBJECT
  public:
    explicit frmOptions(AppState& state, QWidget* parent = nullptr);
    ~frmOptions() override;

    void Command1_Click();  // Select Folder
    void Command2_Click();  // Find Now
    void Command3_Click();  // Clear
    void listview();

    KeyedList* list() const { return List1; }
    int fullHeight() const { return fullHeight_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showFrame(int tab);
    void resetDates();
    void findObject(const QString& searchBy, const QString& searchFor, const QString& filterBy);
    void findObjectByDate(const QDateTime& from, const QDateTime& to, const QString& filterBy);
    void showResult(const SearchResult& result);
    void List1_ColumnClick(int column);

    AppState& state_;
    QPushButton* Command1;
    QLabel* SearchLoc;
    QTabBar* TabStrip1;
    QGroupBox* Frame1[4];
    QComboBox* Combo[4];
    QLineEdit* Text1;
    QDateEdit* DTPickerFromDate;
    QTimeEdit* DTPickerFromTime;
    QDateEdit* DTPickerToDate;
    QTimeEdit* DTPickerToTime;
    QPlainTextEdit* Text2;
    QPlainTextEdit* Text3;
    QPushButton* Command2;
    QPushButton* Command3;
    KeyedList* List1;
    platform::ImageList ImageList3;
    int fullHeight_ = 0;
    bool findNowOnEscape_ = false;
    bool sorted_ = false;
    int sortColumn_ = 0;
    bool descending_ = false;
};

// Shows the Search window modally over the main window.
void ShowSearchWindow(AppState& state, QWidget* owner = nullptr);
