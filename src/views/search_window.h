#pragma once

#include "platform/file_icons.h"
#include "views/opened_catalogue.h"

#include <QDialog>

#include <vector>

class ItemList;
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
class SearchWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SearchWindow(AppState& state, QWidget* parent = nullptr);
    ~SearchWindow() override;

    void onSelectFolderClicked();
    void onFindNowClicked();
    void onClearClicked();
    void resetList();
    // Limits the search to the cabinet or folder of this container key ("" for none).
    void setSearchLocation(const QString& containerKey);

    ItemList* list() const { return list_; }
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
    friend void RenameSearchLocations(const QString& oldKey, const QString& newKey);
    void onListColumnClicked(int column);
    void openSelectedResults();
    void onListRightPressed(const QPoint& global);

    AppState& state_;
    OpenedCatalogue catalogue_;
    QPushButton* selectFolderButton_;
    QLabel* searchLocationLabel_;
    // The container key the search is limited to, whole; its label shows only its start.
    QString searchLocation_;
    QTabBar* tabStrip_;
    QGroupBox* pages_[4];
    QComboBox* typeBoxes_[4];
    QLineEdit* nameBox_;
    QDateEdit* fromDateBox_;
    QTimeEdit* fromTimeBox_;
    QDateEdit* toDateBox_;
    QTimeEdit* toTimeBox_;
    QPlainTextEdit* keywordsBox_;
    QPlainTextEdit* descriptionBox_;
    QPushButton* findNowButton_;
    QPushButton* clearButton_;
    ItemList* list_;
    platform::ImageList images_;
    int fullHeight_ = 0;
    std::vector<int> columnWidths_;  // of the list, as the first search set them
    bool findNowOnEscape_ = false;
    bool sorted_ = false;
    int sortColumn_ = 0;
    bool descending_ = false;
};

// Shows the Search window modally over the main window.
void ShowSearchWindow(AppState& state, QWidget* owner = nullptr);

// A cabinet or folder took another path (it was renamed): the open Search window's Location
// column and its search location (SearchLoc) show the new path wherever they showed the old one
// or one beneath it.
void RenameSearchLocations(const QString& oldKey, const QString& newKey);
