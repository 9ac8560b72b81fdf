#pragma once

#include "platform/file_icons.h"

#include <QDialog>

class KeyedList;
class QAction;
class QMenu;
class QPushButton;
struct AppState;

// The QuickLinks window: the items whose Favourite reads "Yes", to open, annotate or remove.
class addtofav : public QDialog {
    Q_OBJECT
  public:
    explicit addtofav(AppState& state, QWidget* parent = nullptr);
    ~addtofav() override;

    void LoadQuickLinks();
    void OpenSelectedQuickLinks();
    void Remove();
    void Annotate();

    KeyedList* list() const { return ListView1; }
    QMenu* menu() const { return Fav_rt; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ListView1_Click();

    AppState& state_;
    KeyedList* ListView1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QMenu* Fav_rt;
    QAction* addFav_open;
    QAction* addFav_annotate;
    QAction* AddFav_remove;
    platform::ImageList ImageList1;
    int bottomMargin_ = 0;
    int buttonOffset_ = 0;
};

// Shows the QuickLinks window, one at a time: modally over `owner`, or beside the main window
// without waiting; a second request brings the open one to the front.
void ShowQuickLinks(AppState& state, QWidget* owner, bool modal);

// The Edit menu's "Add to QuickLinks": marks the selected rows' own records.
void Add_fav_Click(AppState& state);
// The right-click "Add to QuickLinks": marks the selected rows' master records.
void AddToFavourites_click(AppState& state);
