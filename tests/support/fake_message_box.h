#pragma once

#include "platform/message_box.h"
#include "platform/services.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

// Records every box and answers from a script; with the script used up it presses the first
// button of the box.
class FakeMessageBox : public platform::MessageBoxService {
  public:
    platform::MsgAnswer show(const platform::MessageBoxRequest& request) override;

    void answer(platform::MsgAnswer next) { script_.push_back(next); }
    // Runs `events` once, while the next box is up, as a modal box lets other events run.
    void whileNextShown(std::function<void()> events) { whileShown_ = std::move(events); }
    const std::vector<platform::MessageBoxRequest>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }
    // Forgets the answers not used yet.
    void clearAnswers() { script_.clear(); }

  private:
    std::deque<platform::MsgAnswer> script_;
    std::function<void()> whileShown_;
    std::vector<platform::MessageBoxRequest> shown_;
};

// Puts fakes into the program's services for the lifetime of the object.
class FakeServices {
  public:
    FakeServices();
    ~FakeServices();
    FakeMessageBox& messageBox() { return *messageBox_; }

  private:
    std::shared_ptr<FakeMessageBox> messageBox_;
};

}  // namespace testing_support
