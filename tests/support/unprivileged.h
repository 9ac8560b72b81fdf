#pragma once

#include <QString>

#include <functional>

namespace testing_support {

// Runs `body` as a user whom file permissions bind, so that a test of a folder or file the user
// may not write or read tests something whoever runs it. A user other than root runs it in
// place. Root (as in CI, where permissions bind nobody) runs it in a child process that has
// given `folder` and everything in it to the unprivileged user "nobody" and become that user;
// the failures the child meets, and a skip, are the calling test's. An empty `folder` gives
// nothing away: the body makes its files as that user.
void RunUnprivileged(const QString& folder, const std::function<void()>& body);

// Runs `call` in this process as a user who owns none of the test's files when the test runs as
// root, whom no file permission stops: for a call whose fakes the test reads afterwards. Only
// the effective user changes, and root is taken back after the call.
void RunAsAnotherUser(const std::function<void()>& call);

// Takes the write permission of an existing folder away while it lives and gives it back when it
// goes, so that the temporary folder can be removed. `writableAnyway()` says this user writes
// into it all the same (root, where the test is not run unprivileged).
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool writableAnyway() const;

  private:
    QString path_;
};

}  // namespace testing_support
