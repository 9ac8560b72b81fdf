#pragma once

#include "properties/property_save.h"
#include "views/opened_catalogue.h"

#include <QGroupBox>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
struct AppState;

// The Status page: the archived and migrated versions of a file, one shown at a time with its
// medium, and its label and description to edit.
class VersionPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit VersionPage(AppState& state, QWidget* parent = nullptr);

    // Lists the versions of the master `masterId` and shows the first migrated one, else the
    // first archived one; without version flags the page is cleared and disabled.
    void fill(std::int32_t masterId, bool hasVersionFlags);
    // Shows one version; an empty version or type clears and disables the page.
    void DisplayVersion(const QString& version, const QString& type);

    const QString& shownVersion() const { return shownVersion_; }
    const QString& shownVersionType() const { return shownVersionType_; }
    // The shown version's label and description as the boxes hold them, those the user edited
    // (a box left as filled may show only the start); none when no version is shown.
    std::optional<VersionEdit> edit() const;
    // The label or description was changed since the version was shown.
    bool isPending() const { return pending_; }
    void setSaved() { pending_ = false; }
    // Selects the whole text of the box of the shown version's type.
    void selectShownVersion();

    QComboBox* archiveBox() const { return archVer_; }
    QComboBox* migrateBox() const { return migVer_; }

  signals:
    void edited();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void choose(QComboBox* box, const QString& type);
    // Offers a pending label or description edit for saving before another version is shown.
    void settlePending();

    AppState& state_;
    OpenedCatalogue catalogue_;
    QComboBox* archVer_;
    QComboBox* migVer_;
    QLineEdit* date_;
    QLineEdit* volName_;
    QLineEdit* storeType_;
    QLineEdit* label_;
    QPlainTextEdit* description_;
    std::int32_t masterId_ = 0;
    QString shownVersion_;
    QString shownVersionType_;
    // Whether the user edited the shown version's label and description.
    bool labelEdited_ = false;
    bool commentEdited_ = false;
    bool pending_ = false;
    bool showing_ = false;
};
