#pragma once

#include "views/opened_catalogue.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class FilesPage;
class LinksPage;
class MemoPage;
class QTabBar;
class RegisterPage;
struct AppState;

// The Register dialog: one tab strip over three pages lying on top of each other (memo items,
// electronic files, internet links), exactly one of them shown. The dialog gives the pages
// their location, lets the user pick another one, and asks about an entry that was prepared
// but not added before it leaves a page or closes.
class RegisterDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RegisterDialog(AppState& state, QWidget* parent = nullptr);
    ~RegisterDialog() override;

    // Takes the location new items go to from the explorer's selection.
    void GetDefaultLocation(const QString& fallback);
    // Lets the user pick a cabinet or folder; the pick becomes the location of every page.
    void SelectLocation();
    // Asks about the first page whose entry is ready but not added: OK adds it, Cancel leaves
    // it unadded with its Add button disabled.
    void ConfirmPendingEntry();
    // Makes the row a QuickLink; an identifier that no row bears changes nothing.
    void MarkFavourite(std::int32_t objectId);
    // Empties the electronic files page but for its location.
    void Efiles_clearVal();
    // Empties the internet links page but for its location and registration time.
    void Ifiles_clearVal();
    // Puts the explorer's current folder into the electronic files page's path box while the
    // explorer is open; otherwise does nothing.
    void EFiles_comboval();

    const QString& defaultLocation() const { return defaultLocation_; }
    MemoPage* memoPage() const { return memoPage_; }
    FilesPage* filesPage() const { return filesPage_; }
    LinksPage* linksPage() const { return linksPage_; }

  public slots:
    // Whatever closes the dialog asks about every page's pending entry first; closing is never
    // refused.
    void reject() override;

    void setVisible(bool visible) override;

  protected:
    // Enter presses Add on the page shown.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onTabSelected(int index);
    void askAbout(RegisterPage& page);
    void showOnly(RegisterPage* page);

    AppState& state_;
    OpenedCatalogue catalogue_;  // entries go only into the catalogue the dialog opened on
    QTabBar* tabStrip_;
    MemoPage* memoPage_;
    FilesPage* filesPage_;
    LinksPage* linksPage_;
    std::array<RegisterPage*, 3> tabPages_{};     // in the order of the tabs
    std::array<RegisterPage*, 3> promptOrder_{};  // the order pending entries are asked about
    QString defaultLocation_;
    bool activated_ = false;
    bool closing_ = false;
};
