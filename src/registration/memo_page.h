#pragma once

#include "registration/register_page.h"

// The Register dialog's page for notes, to-dos, reminders, paper documents and miscellaneous
// items. So far it holds the controls the dialog works with: the location, its picker button,
// Add and Cancel; with no fields to fill, its Add stays disabled.
class MemoPage : public RegisterPage {
    Q_OBJECT
  public:
    explicit MemoPage(QWidget* parent = nullptr);

    void addEntry() override;
    void clearEntry() override;
    void prepare(const QString& location) override;
};
