#pragma once

#include "registration/register_page.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
struct AppState;

// What the file-selection dialog hands to the page: the chosen names joined, their folder,
// how many were taken, and the medium's names where the dialog fixed them.
struct ChosenFiles {
    QString names;
    QString folder;
    int count = 0;
    std::optional<QString> volumeName;
    std::optional<QString> mediaLabel;
};

// The Register dialog's page for electronic files: the files chosen in the file-selection
// dialog are registered, one row each, into the location with the keywords and description
// they share.
class FilesPage : public RegisterPage {
    Q_OBJECT
  public:
    explicit FilesPage(AppState& state, QWidget* parent = nullptr);

    void addEntry() override;
    void clearEntry() override;
    void prepare(const QString& location) override;
    bool stopWorkUnderWay() override;

    // Add is enabled exactly while the path, the location and the names are all filled in.
    void UpdateFileAddButton();
    // Puts a path into the path box; the Add check follows.
    void setPath(const QString& path);
    // Shows what the file-selection dialog chose.
    void showChosenFiles(const ChosenFiles& chosen);
    // True while a registration runs: the chosen files may not be replaced nor the dialog
    // closed meanwhile.
    bool isRegistering() const { return registering_; }

  signals:
    void registeringChanged(bool registering);

  private:
    void onSelectDocumentsClicked();
    void registerFiles();
    void setRegistering(bool registering);
    void showMediumLines(bool shown);

    AppState& state_;
    QLineEdit* nameBox_;
    QPushButton* selectDocumentsButton_;
    QLineEdit* pathBox_;
    QLineEdit* argumentBox_;
    QCheckBox* quickLinkBox_;
    QLabel* volumeCaption_;
    QLineEdit* volumeBox_;
    QLabel* labelCaption_;
    QLineEdit* labelBox_;
    QPlainTextEdit* keywordsBox_;
    QPlainTextEdit* descriptionBox_;
    QProgressBar* progress_;
    bool registering_ = false;
    bool stopAsked_ = false;  // Cancel pressed while registering: stop after the batch
};
