#include "reminders/reminder_ticker.h"

#include "catalogue/object_row.h"
#include "reminders/reminder_automation.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

QLabel* panel(QStatusBar& statusBar, const QString& key) {
    return statusBar.findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

// Clears a flag when the scope ends, however it ends.
class Ticking {
  public:
    explicit Ticking(bool& flag) : flag_(flag) { flag_ = true; }
    ~Ticking() { flag_ = false; }
    Ticking(const Ticking&) = delete;
    Ticking& operator=(const Ticking&) = delete;

  private:
    bool& flag_;
};

}  // namespace

ReminderTicker::ReminderTicker(AppState& state, QTimer& timer)
    : QObject(&timer), state_(state), timer_(timer) {
    setObjectName(QStringLiteral("ReminderTicker"));
    state_.catalogueChanged.listen([this] { onCatalogueChanged(); }, this);
}

ReminderTicker& ReminderTicker::of(AppState& state, QTimer& timer) {
    if (auto* found = timer.findChild<ReminderTicker*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new ReminderTicker(state, timer);
}

void ReminderTicker::onCatalogueChanged() {
    // Texts of the catalogue that was current are not shown any longer, and a tick under way
    // drops what it gathered there.
    ++catalogueGeneration_;
    pendingReminders_.clear();
    pendingToDos_.clear();
    // The next catalogue may lie on another disk.
    if (statusBar_ && statusBar_->currentMessage() == StatusPassDiskFullText())
        statusBar_->clearMessage();
    remindersDiskFull_ = toDosDiskFull_ = false;
    if (statusBar_) {
        for (const char* key : {"Reminder", "ToDo"}) {
            if (QLabel* label = panel(*statusBar_, QString::fromLatin1(key))) {
                label->setText(QString::fromLatin1(key) + QStringLiteral(": "));
                label->setToolTip(QString());
            }
        }
    }
}

void ReminderTicker::showNext(QStatusBar& statusBar, const QString& key, QStringList& pending) {
    QLabel* label = panel(statusBar, key);
    if (pending.isEmpty()) {
        if (label) {
            label->setText(key + QStringLiteral(": "));
            label->setToolTip(QString());
        }
        return;
    }
    const QString text = pending.takeFirst();
    if (label) {
        label->setText(key + QStringLiteral(": ") + text);
        label->setToolTip(text);
    }
}

void ReminderTicker::notePassEnd(QStatusBar& statusBar, bool& diskFull, StatusPassEnd end) {
    // Every tick tries the writes again; a full disk is said once, not at every tick.
    const bool told = remindersDiskFull_ || toDosDiskFull_;
    if (end == StatusPassEnd::DiskFull) {
        diskFull = true;
        if (!told)
            statusBar.showMessage(StatusPassDiskFullText(), kDiskFullNoteMs);
    } else if (end == StatusPassEnd::Done) {
        diskFull = false;
        if (told && !remindersDiskFull_ && !toDosDiskFull_ &&
            statusBar.currentMessage() == StatusPassDiskFullText())
            statusBar.clearMessage();
    }
}

void ReminderTicker::tick(QStatusBar& statusBar) {
    // A tick comes in the nested event loop of a message box or of long work: within another
    // tick, or while an operation is half done, it is skipped.
    if (ticking_ || state_.operationInProgress())
        return;
    Ticking guard(ticking_);
    statusBar_ = &statusBar;

    if (state_.CurrentDbPath.isEmpty() || !state_.DbConnected) {
        timer_.stop();
        return;
    }
    // A catalogue that must be opened again (a backup lets the connection go) while another
    // program holds it is not waited for: the tick is left, and the next one tries again.
    bool busy = false;
    if (!GetDatabaseUnlessBusy(state_, state_.CurrentDbPath, busy)) {
        if (!busy)
            timer_.stop();
        return;
    }
    timer_.setInterval(kTickIntervalMs);
    if (ReminderIndexesBeingBuilt(state_))
        return;

    const int generation = catalogueGeneration_;
    const QString path = state_.CurrentDbPath;
    if (pendingReminders_.isEmpty()) {
        const StatusPassEnd end =
            UpdateReminderStatus(state_, memo_type::Reminder, WhenBusy::GiveUp);
        if (generation == catalogueGeneration_)
            notePassEnd(statusBar, remindersDiskFull_, end);
        QStringList due = GetDueReminders(state_, path, memo_type::Reminder, WhenBusy::GiveUp);
        if (generation == catalogueGeneration_)
            pendingReminders_ = std::move(due);
    }
    if (pendingToDos_.isEmpty()) {
        const StatusPassEnd end = UpdateReminderStatus(state_, memo_type::ToDo, WhenBusy::GiveUp);
        if (generation == catalogueGeneration_)
            notePassEnd(statusBar, toDosDiskFull_, end);
        QStringList due = GetDueReminders(state_, path, memo_type::ToDo, WhenBusy::GiveUp);
        if (generation == catalogueGeneration_)
            pendingToDos_ = std::move(due);
    }
    showNext(statusBar, QStringLiteral("Reminder"), pendingReminders_);
    showNext(statusBar, QStringLiteral("ToDo"), pendingToDos_);
}
