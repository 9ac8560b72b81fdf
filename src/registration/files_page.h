#pragma once

#include "registration/register_page.h"

// The Register dialog's page for electronic files. So far it holds the controls the dialog
// works with: the location, its picker button, Add and Cancel; with no file to choose, its Add
// stays disabled.
class FilesPage : public RegisterPage {
    Q_OBJECT
  public:
    explicit FilesPage(QWidget* parent = nullptr);

    void addEntry() override;
    void clearEntry() override;
    void prepare(const QString& location) override;
};
