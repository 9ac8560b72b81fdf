#pragma once

#include "platform/file_dialog.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace testing_support {

// Records every dialog and answers with the scripted paths in turn; "" (Cancel) once the
// script is used up.
class FakeFileDialog : public platform::FileDialogService {
  public:
    QString run(const platform::FileDialogRequest& request) override {
        shown.push_back(request);
        if (answers.empty())
            return QString();
        const QString next = answers.front();
        answers.pop_front();
        return next;
    }

    std::deque<QString> answers;
    std::vector<platform::FileDialogRequest> shown;
};

}  // namespace testing_support
