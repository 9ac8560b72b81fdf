#pragma once

#include <QGroupBox>

class ItemRecord;
class QLineEdit;

// The File Details page: where a registered file is now, its medium and what the file system
// says of it. Display only.
class FileDetailsPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit FileDetailsPage(QWidget* parent = nullptr);

    // Shows the record; the file's size and dates only while a file exists at its resolved path.
    void fill(const QString& catalogPath, const ItemRecord& record);
    QString label() const;

  private:
    QLineEdit* name_;
    QLineEdit* path_;
    QLineEdit* volName_;
    QLineEdit* storeType_;
    QLineEdit* label_;
    QLineEdit* type_;
    QLineEdit* modified_;
    QLineEdit* created_;
    QLineEdit* accessed_;
    QLineEdit* size_;
};
