#pragma once

#include "properties/item_record.h"

#include <QGroupBox>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The Details page of the Properties dialog: the shown record's name, places, dates, flags,
// description and keywords. Every user edit of an editable box is told through edited().
class DetailsPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit DetailsPage(QWidget* parent = nullptr);

    // Shows the record and the places of its family; the record itself is not changed.
    void fill(const ItemRecord& record, const std::vector<FamilyPlace>& places);
    void clear();

    QLineEdit* nameBox() const { return name_; }
    // Puts the stored name into the Name box, which holds no more than the field does.
    void showName(const QString& stored);
    QString description() const;
    QString keywords() const;
    bool quickLink() const;
    bool migratedTicked() const;
    bool archivedTicked() const;
    // "Note" while a note is shown, "Description" otherwise.
    void setDescriptionCaption(const QString& caption);

  signals:
    void edited();

  private:
    QLineEdit* name_;
    QComboBox* location_;
    QLineEdit* registeredOn_;
    QLineEdit* lastAccessed_;
    QLineEdit* modifiedOn_;
    QCheckBox* quickLink_;
    QCheckBox* published_;
    QCheckBox* archived_;
    QCheckBox* migrated_;
    QGroupBox* descriptionFrame_;
    QPlainTextEdit* description_;
    QPlainTextEdit* keywords_;
};

// Where the pages of the dialog lie (twips), one on top of the other.
namespace properties_layout {
constexpr int kPageLeft = 180;
constexpr int kPageTop = 540;
constexpr int kPageWidth = 6480;
constexpr int kPageHeight = 5040;
}  // namespace properties_layout
