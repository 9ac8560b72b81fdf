#pragma once

#include "registration/link_rows.h"
#include "registration/register_page.h"

#include <QDateTime>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
struct AppState;

// The Register dialog's page that registers one web link at a time into a cabinet or folder.
class LinksPage : public RegisterPage {
    Q_OBJECT
  public:
    explicit LinksPage(AppState& state, QWidget* parent = nullptr);

    void addEntry() override;
    void clearEntry() override;
    void prepare(const QString& location) override;

    // Add is enabled exactly while both the location and the URL are filled in.
    void UpdateLinkAddButton();
    // The time every link added since the tab was selected is registered at.
    const QDateTime& registeredOn() const { return registeredOn_; }

  private:
    void addLink();
    LinkEntry entry() const;

    AppState& state_;
    QLineEdit* nameBox_;
    QLineEdit* urlBox_;
    QLineEdit* registeredOnBox_;
    QCheckBox* quickLinkBox_;
    QPlainTextEdit* keywordsBox_;
    QPlainTextEdit* descriptionBox_;
    QDateTime registeredOn_;
};
