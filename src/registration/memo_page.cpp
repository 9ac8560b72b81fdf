#include "registration/memo_page.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/keyboard_controls.h"
#include "platform/local_time.h"
#include "platform/message_box.h"
#include "platform/typed_dates.h"
#include "registration/memo_rows.h"
#include "session/app_state.h"
#include "session/date_formats.h"
#include "session/shared_connection.h"
#include "views/date_text.h"
#include "views/explorer_entry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <iterator>
#include <tuple>

using platform::TwipsRect;
using namespace register_layout;

namespace {

QRadioButton* option(QWidget* parent, const char* name, const char* caption, int x, int y,
                     int width) {
    auto* made = new QRadioButton(QString::fromLatin1(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setGeometry(TwipsRect(x, y, width, 255));
    return made;
}

// The text of a box, never a missing value: an empty box stores the empty text.
QString textOf(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

void FillPlacedAtCombo(AppState& state, QComboBox& combo, const QString& kind,
                       const QString& text) {
    combo.clear();
    combo.clearEditText();
    if (kind == memo_type::Notes || kind == memo_type::PaperDocs || kind == memo_type::MiscItems) {
        engine::Database* db = GetDatabase(state, state.CurrentDbPath);
        if (!db)
            return;
        try {
            combo.addItems(PlacesOf(*db, kind));
        } catch (const engine::DbError& error) {
            // The places that could not be read are not offered, and the user is told why.
            ShowDbError(error);
        }
    }
    if (!text.isEmpty())
        combo.setEditText(text);
    else if (combo.count() > 0)
        combo.setEditText(combo.itemText(0));
}

MemoPage::MemoPage(AppState& state, QWidget* parent)
    : RegisterPage(QStringLiteral("Memo"), QStringLiteral("Memo"), parent), state_(state) {
    setObjectName(QStringLiteral("Frame5"));
    setToolTip(QStringLiteral("Create a note, reminder, to-do etc."));
    addLabel(QStringLiteral(" Create a new Note, ToDo, Reminder, or register Paper documents, "
                            "Folders, or any other item."),
             240, 240, 6840, 435)
        ->setWordWrap(true);

    notesOption_ = option(this, "Notes", "Note", 240, 720, 1080);
    toDoOption_ = option(this, "ToDo", "To Do", 1440, 720, 1080);
    reminderOption_ = option(this, "Reminder", "Reminder", 2640, 720, 1200);
    paperDocOption_ = option(this, "PaperDoc", "Paper Docs.", 3960, 720, 1440);
    miscItemsOption_ = option(this, "MiscItems", "Misc. Items", 5520, 720, 1560);
    notesOption_->setChecked(true);

    addLabel(QStringLiteral("Name:"), 240, 1110, kFieldLeft - 300);
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("txtMiscName"));
    nameBox_->setGeometry(TwipsRect(kFieldLeft, 1080, kFieldWidth, 315));
    nameBox_->setToolTip(QStringLiteral("Enter the name for the item."));

    addFrameControls({"txtMiscLocation", "Parent cabinet/folder for the item.", "Command5",
                      "Press to select parent cabinet/folder.", "Command7", "Command8"},
                     1500);

    placedAtLabel_ = addLabel(QStringLiteral("Stored at:"), 240, 1950, kFieldLeft - 300);
    placedAtLabel_->setObjectName(QStringLiteral("lbMiscPlacedAt"));
    placedAtBox_ = new QComboBox(this);
    placedAtBox_->setObjectName(QStringLiteral("PlacedAt"));
    placedAtBox_->setEditable(true);
    placedAtBox_->setInsertPolicy(QComboBox::NoInsert);
    placedAtBox_->setGeometry(TwipsRect(kFieldLeft, 1920, kFieldWidth, 315));
    placedAtBox_->setToolTip(
        QStringLiteral("Enter offline storage location, e.g. for a paper document it could be the "
                       "name of a folder, etc."));
    // The name and the place take whatever is typed or pasted; one too long for its field is
    // refused at Add rather than cut short in the box.

    rescheduleFrame_ = new QGroupBox(QStringLiteral("Reschedule"), this);
    rescheduleFrame_->setObjectName(QStringLiteral("Reschedule"));
    rescheduleFrame_->setToolTip(
        QStringLiteral("Select the reschedule frequency for a reminder/to-do."));
    rescheduleFrame_->setGeometry(TwipsRect(240, 1860, 6840, 660));
    onceOption_ = option(rescheduleFrame_, "ScheduleOnce", "One Time", 120, 300, 1080);
    dailyOption_ = option(rescheduleFrame_, "ScheduleDaily", "Daily", 1260, 300, 1000);
    weeklyOption_ = option(rescheduleFrame_, "ScheduleWeekly", "Weekly", 2320, 300, 1040);
    monthlyOption_ = option(rescheduleFrame_, "ScheduleMonthly", "Monthly", 3420, 300, 1100);
    quarterlyOption_ = option(rescheduleFrame_, "ScheduleQuarterly", "Quarterly", 4580, 300, 1200);
    yearlyOption_ = option(rescheduleFrame_, "ScheduleYearly", "Yearly", 5840, 300, 960);
    onceOption_->setChecked(true);
    rescheduleFrame_->hide();
    // Buttons that share a parent are exclusive only among themselves when Qt counts the
    // repeat options of the frame below as their siblings too; a group of their own keeps
    // exactly one kind and one repeat rule chosen, a second click on it included.
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* kindOption :
         {notesOption_, toDoOption_, reminderOption_, paperDocOption_, miscItemsOption_})
        kinds->addButton(kindOption);
    auto* repeats = new QButtonGroup(this);
    for (QRadioButton* repeat : {onceOption_, dailyOption_, weeklyOption_, monthlyOption_,
                                 quarterlyOption_, yearlyOption_})
        repeats->addButton(repeat);
    platform::ChooseOptionsWithArrows(*kinds);
    platform::ChooseOptionsWithArrows(*repeats);

    firstDateLabel_ = addLabel(QString(), 240, 2670, kFieldLeft - 300);
    firstDateLabel_->setObjectName(QStringLiteral("lbMiscOrigDate"));
    secondDateLabel_ = addLabel(QString(), 240, 3090, kFieldLeft - 300);
    secondDateLabel_->setObjectName(QStringLiteral("lbMiscRecDate"));
    // A date box reads in the user's long date format, and takes a date typed in the short one
    // while the user is in it (see eventFilter).
    const auto datePicker = [this](const char* name, const char* tip, int y) {
        auto* picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setGeometry(TwipsRect(kFieldLeft, y, 3360, 315));
        picker->setDisplayFormat(LongDateFormatOf(state_));
        picker->setCalendarPopup(true);
        if (*tip)
            picker->setToolTip(QString::fromLatin1(tip));
        picker->installEventFilter(this);
        platform::TakeDatesTypedWhole(*picker);
        return picker;
    };
    const auto timePicker = [this](const char* name, int y) {
        auto* picker = new QTimeEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setGeometry(TwipsRect(kFieldLeft + 3480, y, 1800, 315));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->installEventFilter(this);
        return picker;
    };
    firstDate_ = datePicker("DTPicker1Date",
                            "First date (start, registration, etc. depending on the type.)", 2640);
    firstTime_ = timePicker("DTPicker1Time", 2640);
    secondDate_ = datePicker("DTPicker2Date",
                             "Second date (end, modification, etc. depending on the type.)", 3060);
    secondTime_ = timePicker("DTPicker2Time", 3060);

    addLabel(QStringLiteral("Keywords:"), 240, 3510, kFieldLeft - 300);
    keywordsBox_ = LimitedTextBox(this, "Text9", "Enter keywords to be assigned.", 3480, 540,
                                  ObjectFieldSize(QStringLiteral("Keywords")));
    descriptionLabel_ = addLabel(QStringLiteral("Description:"), 240, 4110, kFieldLeft - 300);
    descriptionLabel_->setObjectName(QStringLiteral("Label19"));
    descriptionBox_ =
        LimitedTextBox(this, "Text8", "Enter description/title to be assigned.", 4080, 720, 0);

    for (QRadioButton* kindOption :
         {notesOption_, toDoOption_, reminderOption_, paperDocOption_, miscItemsOption_}) {
        // A click on the kind already chosen sets it up afresh too: its dates go back to today
        // and now, and its places are listed again.
        connect(kindOption, &QRadioButton::clicked, this, [this] { applyKind(kind()); });
    }
    connect(nameBox_, &QLineEdit::textChanged, this, &MemoPage::paper_validate);
    connect(locationBox_, &QLineEdit::textChanged, this, &MemoPage::paper_validate);
    for (QDateEdit* picker : {firstDate_, secondDate_}) {
        connect(picker, &QDateEdit::dateChanged, this, [this] {
            recomputeDates();
            paper_validate();
        });
    }
    for (QTimeEdit* picker : {firstTime_, secondTime_}) {
        connect(picker, &QTimeEdit::timeChanged, this, [this] {
            recomputeDates();
            paper_validate();
        });
    }
    // Tab walks the page from top to bottom, Add and Cancel last.
    QWidget* const tabOrder[] = {
        notesOption_,  toDoOption_,         reminderOption_,  paperDocOption_, miscItemsOption_,
        nameBox_,      selectFolderButton_, placedAtBox_,     onceOption_,     dailyOption_,
        weeklyOption_, monthlyOption_,      quarterlyOption_, yearlyOption_,   firstDate_,
        firstTime_,    secondDate_,         secondTime_,      keywordsBox_,    descriptionBox_,
        addButton_,    cancelButton_};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The places are listed when the page is prepared, once the dialog has its connection.
    applyKind(memo_type::Notes, false);
}

QString MemoPage::kind() const {
    if (toDoOption_->isChecked())
        return memo_type::ToDo;
    if (reminderOption_->isChecked())
        return memo_type::Reminder;
    if (paperDocOption_->isChecked())
        return memo_type::PaperDocs;
    if (miscItemsOption_->isChecked())
        return memo_type::MiscItems;
    return memo_type::Notes;
}

std::int32_t MemoPage::GetRescheduleValue() const {
    if (dailyOption_->isChecked())
        return 16;
    if (weeklyOption_->isChecked())
        return 1;
    if (monthlyOption_->isChecked())
        return 2;
    if (quarterlyOption_->isChecked())
        return 8;
    if (yearlyOption_->isChecked())
        return 4;
    return 0;
}

void MemoPage::applyKind(const QString& kind, bool fillPlaces) {
    const bool scheduled = IsScheduledMemo(kind);
    placedAtLabel_->setVisible(!scheduled);
    placedAtBox_->setVisible(!scheduled);
    rescheduleFrame_->setVisible(scheduled);

    struct Captions {
        const QString* kind;
        const char* first;
        const char* second;
    };
    static const Captions captions[] = {
        {&memo_type::Notes, "Creation Date", "Modification Date"},
        {&memo_type::ToDo, "Starting Date", "Completion Date"},
        {&memo_type::Reminder, "Start Reminding", "Stop Reminding"},
        {&memo_type::PaperDocs, "Document dated", "Receiving Date"},
        {&memo_type::MiscItems, "Purchase Date", "Disposal Date"},
    };
    for (const Captions& entry : captions) {
        if (*entry.kind == kind) {
            firstDateLabel_->setText(QString::fromLatin1(entry.first));
            secondDateLabel_->setText(QString::fromLatin1(entry.second));
        }
    }

    const QDateTime now = platform::Now();
    firstDate_->setDate(now.date());
    secondDate_->setDate(scheduled ? now.date().addDays(1) : now.date());
    firstTime_->setTime(now.time());
    secondTime_->setTime(now.time());
    recomputeDates();

    const bool notes = kind == memo_type::Notes;
    for (QWidget* picker : {static_cast<QWidget*>(firstDate_), static_cast<QWidget*>(firstTime_),
                            static_cast<QWidget*>(secondDate_), static_cast<QWidget*>(secondTime_)})
        picker->setEnabled(!notes);
    if (!scheduled && fillPlaces)
        FillPlacedAtCombo(state_, *placedAtBox_, kind, QString());
    if (!notes)
        descriptionLabel_->setText(QStringLiteral("Description:"));
    paper_validate();
}

void MemoPage::recomputeDates() {
    // As typed: a time the clocks skip is stored as it is and falls due after the gap.
    first_ = platform::ClockReading(firstDate_->date(), firstTime_->time());
    second_ = platform::ClockReading(secondDate_->date(), secondTime_->time());
}

void MemoPage::paper_validate() {
    addButton_->setEnabled(false);
    addButton_->setEnabled(!location().isEmpty() && !nameBox_->text().isEmpty() &&
                           first_ <= second_);
}

bool MemoPage::eventFilter(QObject* watched, QEvent* event) {
    const bool datePicker = watched == firstDate_ || watched == secondDate_;
    if (datePicker && event->type() == QEvent::FocusIn)
        static_cast<QDateEdit*>(watched)->setDisplayFormat(ShortDateFormatOf(state_));
    if (event->type() == QEvent::FocusOut &&
        (datePicker || watched == firstTime_ || watched == secondTime_)) {
        // The list of the calendar takes the focus while the box is still in use.
        if (datePicker && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            static_cast<QDateEdit*>(watched)->setDisplayFormat(LongDateFormatOf(state_));
        applyFocusRule();
    }
    return RegisterPage::eventFilter(watched, event);
}

void MemoPage::applyFocusRule() {
    if (first_ <= second_)
        return;
    if (firstDate_->date() > secondDate_->date())
        secondDate_->setFocus();
    else
        secondTime_->setFocus();
}

void MemoPage::clearEntry() {
    nameBox_->clear();
    keywordsBox_->clear();
    descriptionBox_->clear();
}

void MemoPage::prepare(const QString& location) {
    clearEntry();
    addButton_->setEnabled(false);
    setLocation(location);
    // Both dates start today and both times now, whatever the kind: the end that a to-do or a
    // reminder is given a day later is its option's own set-up, not the page's.
    const QDateTime now = platform::Now();
    firstDate_->setDate(now.date());
    secondDate_->setDate(now.date());
    firstTime_->setTime(now.time());
    secondTime_->setTime(now.time());
    recomputeDates();
    descriptionLabel_->setText(QStringLiteral("Description:"));
    const QString chosen = kind();
    if (chosen == memo_type::Notes) {
        applyKind(chosen, false);
        descriptionLabel_->setText(QStringLiteral("Note:"));
    }
    if (!IsScheduledMemo(chosen))
        FillPlacedAtCombo(state_, *placedAtBox_, chosen, QString());
    paper_validate();
    // The page is ready for its entry: what is typed first is the name.
    nameBox_->setFocus(Qt::OtherFocusReason);
}

void MemoPage::addEntry() {
    try {
        addMemo();
    } catch (const engine::DbError& error) {
        // Nothing was written; the page keeps the entry for another try.
        ShowWriteError(error, QStringLiteral("the item was not registered"));
    }
}

bool MemoPage::skippedTimesAccepted() {
    if (!IsScheduledMemo(kind()))
        return true;
    const QString notice = SkippedTimesNotice({first_, second_});
    if (notice.isEmpty())
        return true;
    if (platform::MsgBox(notice, platform::MsgButtons::OKCancel, platform::MsgIcon::Information) ==
        platform::MsgAnswer::OK)
        return true;
    (platform::ClocksSkip(first_.date(), first_.time()) ? firstTime_ : secondTime_)->setFocus();
    return false;
}

void MemoPage::addMemo() {
    // A reminder's or to-do's time that the clocks skip is registered as typed, once the user
    // has been told when it will be due.
    if (!skippedTimesAccepted())
        return;
    OperationInProgress busy(state_);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    MemoEntry memo;
    memo.type = kind();
    memo.name = nameBox_->text();
    memo.location = location();
    memo.place = IsScheduledMemo(memo.type) ? QString() : textOf(placedAtBox_->currentText());
    memo.repeatCode = GetRescheduleValue();
    memo.first = first_;
    memo.second = second_;
    memo.keywords = textOf(keywordsBox_->toPlainText());
    memo.description = textOf(descriptionBox_->toPlainText());
    memo.registeredOn = platform::Now();
    for (const auto& [box, caption, text, field] :
         {std::tuple{static_cast<QWidget*>(nameBox_), "Name", memo.name, "ObjectName"},
          std::tuple{static_cast<QWidget*>(placedAtBox_), "Stored at", memo.place, "FilePath"}}) {
        const QString refusal =
            OverlongTextRefusal(QString::fromLatin1(caption), text, QString::fromLatin1(field));
        if (!refusal.isEmpty()) {
            platform::MsgBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Information);
            box->setFocus();
            return;
        }
    }
    // Any other text too long for its field would be refused by the write: it is refused
    // here, before anything is looked up or written, and the entry stays for correction.
    if (const auto fault = ObjectRowFault(MemoRowValues(0, memo))) {
        ShowDbError(*fault);
        return;
    }
    if (const auto name = StoredMemoNameIn(*db, memo.location, memo.name)) {
        platform::MsgBox(*name + QStringLiteral(" already exists."), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        nameBox_->setFocus();
        return;
    }
    const std::int32_t added = AddMemoRow(*db, memo);
    if (added == 0) {
        // The entry stays for another location.
        platform::MsgBox(ContainerGoneText(memo.location), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        ExplorerContainerGone();
        return;
    }

    reloadReminderWindow(memo.type);
    // The place just written is now listed, and stays chosen for the next item.
    FillPlacedAtCombo(state_, *placedAtBox_, memo.type, memo.place);
    if (!IsScheduledMemo(memo.type))
        placedAtBox_->setEditText(memo.place);
    addButton_->setEnabled(false);
    clearEntry();
    if (state_.OpenWindows & open_window::Explorer) {
        NodeRefreshAfterAdding(state_, memo.location, {added});
        state_.refreshCommandState();
    }
}

void MemoPage::reloadReminderWindow(const QString& type) {
    const QDateTime now = platform::Now();
    if ((type == memo_type::Reminder && platform::ReadingPassed(first_, now) &&
         !platform::ReadingPassed(second_, now)) ||
        (type == memo_type::ToDo && !platform::ReadingToCome(first_, now)))
        state_.reminderAdded.raise(type);
}
