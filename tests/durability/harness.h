#pragma once

#include "durability/catalogue_state.h"
#include "durability/write_operations.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace durability {

// One started child program, read line by line.
class Child {
  public:
    explicit Child(const QStringList& args);
    ~Child();

    // Reads until a line starting with `line` came (true) or the program ended (false).
    bool waitFor(const QString& line, int timeoutMs = 60000);
    void send(const QString& line);
    void closeInput();
    void kill();
    // Waits for the end and reads the rest; false when it did not end in time.
    bool finish(int timeoutMs = 120000);

    const QStringList& lines() const { return lines_; }
    QStringList linesStartingWith(const QString& prefix) const;
    QStringList boxes() const { return linesStartingWith(QStringLiteral("box ")); }
    bool saw(const QString& line) const { return lines_.contains(line); }
    QString transcript() const { return lines_.join(QLatin1Char('\n')); }

  private:
    void readAvailable();
    QProcess process_;
    QStringList lines_;
    QByteArray partial_;
};

// The arguments of a child running `operation` in `run` as `tag`.
QStringList RunArgs(const WriteOperation& operation, const RunFolder& run, const QString& tag,
                    bool waitForGo = false);

// The generated catalogue and the files to register, made once per test program.
struct Templates {
    testing_support::TempFolder folder;
    QString catalogue;
    QString filesRoot;
};
const Templates& SharedTemplates();

// A fresh run folder beneath `parent` holding a copy of the generated catalogue, prepared for
// the operation.
RunFolder FreshRun(const testing_support::TempFolder& parent, const WriteOperation& operation,
                   const QString& name);

// How many kills per operation and rounds of two programs: 10 each, or the numbers in
// VYX_DURABILITY_KILLS and VYX_DURABILITY_ROUNDS (scripts/durability --long sets 100).
int KillsPerOperation();
int RoundsPerOperation();

// gtest names for the table's operations.
std::string OperationTestName(const ::testing::TestParamInfo<WriteOperation>& info);

}  // namespace durability
