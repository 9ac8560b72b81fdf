/*
 * A scripted message box for tests: each request is recorded, then answered from the queued script
 * or with a default per button set. FakeServices installs the box for its lifetime.
 */
#include "support/fake_message_box.h"

#include <QStringList>

#include <utility>

namespace testing_support {

using platform::MsgAnswer;
using platform::MsgButtons;

platform::MsgAnswer FakeMessageBox::show(const platform::MessageBoxRequest& request) {
    shown_.push_back(request);
    // std::exchange clears the callback before running it, so a box shown from inside the events
    // does not run them again.
    if (whileShown_)
        std::exchange(whileShown_, nullptr)();
    if (!script_.empty()) {
        const MsgAnswer next = script_.front();
        script_.pop_front();
        return next;
    }
    // Defaults: YesNoCancel gives Yes, AbortRetryIgnore gives Abort.
    switch (request.buttons) {
        case MsgButtons::OK:
        case MsgButtons::OKCancel:
            return MsgAnswer::OK;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        case MsgButtons::YesNoCancel:
        case MsgButtons::YesNo:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
    }
    return MsgAnswer::OK;
}

QStringList FakeMessageBox::texts() const {
    QStringList result;
    for (const auto& box : shown_)
        result << box.text;
    return result;
}

FakeServices::FakeServices() : messageBox_(std::make_shared<FakeMessageBox>()) {
    platform::CurrentServices().setMessageBox(messageBox_);
}

FakeServices::~FakeServices() {
    // The locale is reset here too, though the constructor never sets it.
    platform::CurrentServices().setMessageBox(nullptr);
    platform::CurrentServices().setLocale(nullptr);
}

}  // namespace testing_support
