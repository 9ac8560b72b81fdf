#pragma once

#include "views/opened_catalogue.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
struct AppState;

// The New dialog: adds cabinets and folders to the current catalogue, and creates a new
// catalogue file that the user may then connect to. Without a current catalogue every tab
// leads to creating a file.
class NewFolderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NewFolderDialog(AppState& state, QWidget* parent = nullptr);

    // Renews the identifier of the next container and today's date in the date box of the
    // page being set up. Without a connection both keep their values.
    void autoCabID();
    void updateCabinetAddButton();
    void updateFolderAddButton();

    std::int32_t nextObjectId() const { return nextObjectId_; }

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter presses Add on the page shown.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildCabinetPage();
    void buildFolderPage();

    void selectTab(const QString& key);
    void onTabSelected(int index);
    void onTabStripFocused();
    void setUpCabinetPage();
    void setUpFolderPage(bool catalogueHasRows);
    void createCatalogueFile();
    // Connects to the catalogue file as File > Open Database does, leaving this dialog open.
    void connectCatalogue(const QString& path);

    void onCabinetAddClicked();
    void onFolderAddClicked();
    void onPickLocationClicked();
    void addCabinet();
    void addFolder();
    void refuseCabinet(const QString& text);
    void refuseFolder(const QString& text);
    void setLocation(const QString& key);
    void closeDialog();

    AppState& state_;
    OpenedCatalogue catalogue_;  // cabinets and folders go only into this one

    QTabBar* tabStrip_;
    QWidget* cabinetPage_;
    QLineEdit* cabinetName_;
    QLineEdit* cabinetDateBox_;
    QPlainTextEdit* cabinetKeywords_;
    QPlainTextEdit* cabinetDescription_;
    QPushButton* cabinetAdd_;
    QPushButton* cabinetCancel_;

    QWidget* folderPage_;
    QLabel* location_;
    QString locationKey_;  // the folder's container, whole; the label shows its start
    QPushButton* pickLocation_;
    QLineEdit* folderName_;
    QLineEdit* folderDateBox_;
    QPlainTextEdit* folderKeywords_;
    QPlainTextEdit* folderDescription_;
    QPushButton* folderAdd_;
    QPushButton* folderCancel_;

    std::int32_t nextObjectId_ = 0;
    bool folderPageActive_ = false;
    // The days the date boxes show, kept as dates so the rows never read them back from text.
    QDate cabinetDate_;
    QDate folderDate_;
    int fileRuns_ = 0;           // runs of the Database tab while its file dialog is open
    bool creatingFile_ = false;  // a new file is being made and opened: tabs do nothing
    bool going_ = false;         // the dialog is closing: handlers stop
    bool firstShow_ = true;
};
