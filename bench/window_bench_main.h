#pragma once

// What the benchmarks of windows share: a message-box service that counts instead of waiting
// for a click, and a main() that starts as the program does.

#include "platform/clock.h"
#include "platform/message_box.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace bench_support {

// Any box means that something was refused; none may wait for a click here.
class CountingBoxes : public platform::MessageBoxService {
  public:
    platform::MsgAnswer show(const platform::MessageBoxRequest&) override {
        ++shown;
        return platform::MsgAnswer::OK;
    }
    int shown = 0;
};

// Runs the benchmarks with an offscreen application; `setUp` installs what they need once the
// application exists.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {}) {
    platform::ReadTimeZoneOnce();  // as the program does at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
