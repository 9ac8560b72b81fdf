#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class MainWindow;
struct AppState;

// Names the program to Qt and gives every window its icon. No display name is given: Qt would
// append it to every window title, and each title is exactly its window's caption.
void NameApplication();

// The command line as one text: the program's arguments after its own name, joined by single
// blanks, exactly as they were passed (not trimmed, quotes kept).
QString CommandLineText(const QStringList& arguments);

// The catalogue to connect to: the whole command-line text when a file of exactly that name
// exists (a folder does not count), else "".
QString CataloguePathOf(const QString& commandLine);

// The folder with one trailing separator: appended unless it ends with one already.
QString WithTrailingSeparator(const QString& folder);

// The time source of the start-up wait and the way it lets events run.
struct StartUpClock {
    std::function<std::int64_t()> milliseconds;   // a steady clock
    std::function<void(int maxMs)> letEventsRun;  // runs pending events for at most maxMs
};
StartUpClock RealStartUpClock();

// Waits until `ms` milliseconds have passed on the clock since the call, letting events run
// all the time.
void WaitElapsed(int ms, const StartUpClock& clock);

// The program's start: reads the command line, the program folder and the locale formats,
// shows the splash window for its full time, shows the main window, disables every command
// under the mask and connects. Returns the main window, which then lives in the event loop.
std::unique_ptr<MainWindow> Main(AppState& state, const QStringList& arguments,
                                 const StartUpClock& clock = RealStartUpClock());
