#pragma once

#include "platform/file_icons.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppState;

// The folder picker: every cabinet and folder of the current catalogue as a tree, starting on
// the explorer's selected node. OK leaves the chosen container key in PickedFolderPath, Cancel
// leaves ""; the close box leaves it as it was.
class FolderPicker : public QDialog {
    Q_OBJECT
  public:
    explicit FolderPicker(AppState& state, QWidget* parent = nullptr);
    ~FolderPicker() override;

    QTreeWidgetItem* node(const QString& key) const;
    void selectNode(QTreeWidgetItem* node);
    const platform::ImageList& images() const { return images_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FillCabinetTree();
    void onOkClicked();
    void onCancelClicked();
    // The key OK hands back; its label shows what it has room for.
    void showLocation(const QString& key);

    AppState& state_;
    QString location_;
    QLabel* locationLabel_;
    QTreeWidget* tree_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    platform::ImageList images_;
};

// Shows the picker modally, lets pending events run once it closed, and answers what it left
// in PickedFolderPath.
QString PickFolder(AppState& state, QWidget* owner = nullptr);
