/*
 * Checks the order of steps that DispatchToolbarButton and DispatchRightClick take around a
 * command. Each case installs recording callbacks in DispatchSteps and starts with RefreshNeeded
 * already set. It then compares the logged sequence and the command passed to run. The expected
 * logs show the protocol: the leftover flag is cleared before the command runs, and toolbar
 * dispatch always processes events after it. Only when the command set the flag and Explorer is
 * open are the current folder read and command state recomputed, and for some commands that folder
 * is relisted.
 */
#include "app/dispatch.h"
#include "session/app_state.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

// A control of either dispatcher: a toolbar key or a right-click index.
using Control = std::variant<const char*, int>;

struct ProtocolCase {
    std::string name;
    Control control;
    // Whether the stub command sets RefreshNeeded, the trigger for the refresh steps.
    bool commandSetsFlag;
    bool explorerOpen;
    Command command;    // what the control runs
    QStringList steps;  // what the dispatcher did, in order
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const ProtocolCase& c, std::ostream* os) {
    *os << c.name;
}

class DispatchProtocolTest : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(DispatchProtocolTest, FollowsTheRefreshProtocol) {
    const ProtocolCase& c = GetParam();
    AppState state;
    state.RefreshNeeded = true;  // left over from before: cleared before the command
    state.OpenWindows = c.explorerOpen ? open_window::Explorer : 0;

    QStringList log;
    Command ran = Command::None;
    DispatchSteps steps;
    // The stub logs "run with flag" if the flag was still set, so every expected log that starts
    // with plain "run" proves the dispatcher cleared it first.
    steps.run = [&](Command command) {
        ran = command;
        log << (state.RefreshNeeded ? "run with flag" : "run");
        if (c.commandSetsFlag)
            state.RefreshNeeded = true;
    };
    steps.processEvents = [&] { log << "events"; };
    // A fixed folder key, which the relist step must receive unchanged.
    steps.currentFolder = [&] {
        log << "folder";
        return QStringLiteral("Home\\Taxes\\");
    };
    steps.refreshCommandState = [&] { log << "recompute"; };
    steps.relistExplorerFolder = [&](const QString& key) { log << "relist " + key; };

    // The variant's alternative picks the dispatcher: a string goes to the toolbar, an int to the
    // right-click menu.
    if (const auto* key = std::get_if<const char*>(&c.control))
        DispatchToolbarButton(state, QString::fromLatin1(*key), steps);
    else
        DispatchRightClick(state, std::get<int>(c.control), steps);

    EXPECT_EQ(ran, c.command);
    EXPECT_EQ(log, c.steps);
}

// The toolbar sequences include "events" after run; the right-click sequences never do.
const QStringList kRelisted = {"run", "events", "folder", "recompute", "relist Home\\Taxes\\"};
const QStringList kRecomputed = {"run", "events", "folder", "recompute"};
const QStringList kNothingDispatched = {"run", "events"};
const QStringList kRightRelisted = {"run", "folder", "recompute", "relist Home\\Taxes\\"};
const QStringList kRightRecomputed = {"run", "folder", "recompute"};
const QStringList kRightNothing = {"run"};

// Lowercase "register" matches no toolbar key and runs Command::None, yet the flag the stub sets
// still leads to a full relist. Restore likewise runs nothing but still recomputes. Right-click
// Paste ends after run even with the flag set.
INSTANTIATE_TEST_SUITE_P(
    Commands, DispatchProtocolTest,
    ::testing::Values(
        ProtocolCase{"ToolbarRegisterThatRegisteredFilesRelists", "Register", true, true,
                     Command::RegisterOwned, kRelisted},
        ProtocolCase{"ToolbarWithExplorerClosedDoesNoRefresh", "Register", true, false,
                     Command::RegisterOwned, kNothingDispatched},
        ProtocolCase{"ToolbarCommandThatLeavesTheFlagClearDoesNoRefresh", "Search", false, true,
                     Command::Search, kNothingDispatched},
        ProtocolCase{"ToolbarPasteOnlyRecomputes", "Paste", true, true, Command::Paste,
                     kRecomputed},
        ProtocolCase{"ToolbarPropertiesOnlyRecomputes", "Properties", true, true,
                     Command::Properties, kRecomputed},
        ProtocolCase{"ToolbarHelpOnlyRecomputes", "Help", true, true, Command::Help, kRecomputed},
        ProtocolCase{"ToolbarFavoritesRelists", "Favorites", true, true, Command::QuickLinksModal,
                     kRelisted},
        ProtocolCase{"ToolbarRestoreDoesNothingAndOnlyRecomputes", "Restore", true, true,
                     Command::None, kRecomputed},
        ProtocolCase{"ToolbarKeysCompareWithLetterCase", "register", true, true, Command::None,
                     kRelisted},
        ProtocolCase{"RightOpenThatOpenedRelists", 1, true, true, Command::OpenDoc, kRightRelisted},
        ProtocolCase{"RightOpenThatFailedDoesNoRefresh", 1, false, true, Command::OpenDoc,
                     kRightNothing},
        ProtocolCase{"RightPasteEndsWithoutTheRefreshStep", 13, true, true, Command::Paste,
                     kRightNothing},
        ProtocolCase{"RightPropertiesOnlyRecomputes", 22, true, true, Command::Properties,
                     kRightRecomputed},
        ProtocolCase{"RightMigrateOnlyRecomputes", 4, true, true, Command::None, kRightRecomputed},
        ProtocolCase{"RightAnnotateRelists", 26, true, true, Command::Annotate, kRightRelisted},
        ProtocolCase{"RightRegisterHasNoOwner", 20, false, true, Command::RegisterUnowned,
                     kRightNothing},
        ProtocolCase{"RightSeparatorCarriesNoCommand", 3, false, true, Command::None,
                     kRightNothing},
        ProtocolCase{"RightPrintReportCarriesNoCommand", 24, false, true, Command::None,
                     kRightNothing}),
    [](const ::testing::TestParamInfo<ProtocolCase>& info) { return info.param.name; });

}  // namespace
