#pragma once

#include <QGroupBox>

class ItemRecord;
class QPlainTextEdit;

// The Internet Resource page: the link's address, editable.
class LinkDetailsPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit LinkDetailsPage(QWidget* parent = nullptr);

    // The stored address, or the name when the link has none.
    void fill(const ItemRecord& record);
    QString url() const;

  signals:
    void edited();

  private:
    QPlainTextEdit* url_;
};
