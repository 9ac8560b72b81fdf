#pragma once

#include "platform/file_icons.h"
#include "views/opened_catalogue.h"

#include <QDialog>

class KeyedList;
class QAction;
class QMenu;
class QPushButton;
struct AppState;

// The QuickLinks window: the items whose Favourite reads "Yes", to open, annotate or remove.
class QuickLinksWindow : public QDialog {
    Q_OBJECT
  public:
    explicit QuickLinksWindow(AppState& state, QWidget* parent = nullptr);
    ~QuickLinksWindow() override;

    void LoadQuickLinks();
    void OpenSelectedQuickLinks();
    void removeSelected();
    void annotateSelected();

    KeyedList* list() const { return list_; }
    QMenu* menu() const { return menu_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onListClicked();
    void onCatalogueChanged();

    AppState& state_;
    OpenedCatalogue catalogue_;
    KeyedList* list_;
    QPushButton* openButton_;
    QPushButton* removeButton_;
    QPushButton* refreshButton_;
    QMenu* menu_;
    QAction* openAction_;
    QAction* annotateAction_;
    QAction* removeAction_;
    platform::ImageList images_;
    int bottomMargin_ = 0;
    int buttonOffset_ = 0;
};

// Shows the QuickLinks window, one at a time: modally over `owner`, or beside the main window
// without waiting; a second request brings the open one to the front.
void ShowQuickLinks(AppState& state, QWidget* owner, bool modal);

// The Edit menu's "Add to QuickLinks": marks the selected rows' own records.
void AddRowsToQuickLinks(AppState& state);
// The right-click "Add to QuickLinks": marks the selected rows' master records.
void AddMastersToQuickLinks(AppState& state);
