/*
 * Builds the Specific page for memo records and fills it per memo type. The memo types are paper
 * documents, miscellaneous items, notes, reminders and to-dos. Each type sets its own captions, a
 * list of places or statuses, the repeat options (reminders and to-dos only), two date-and-time
 * picker pairs and two info boxes. fill() sets everything under the filling_ flag so that values
 * it sets are not taken as the user's. showSaved() can also refresh the repeat choice, dates and
 * status on its own. Stored and picked date readings are kept apart, and the getters give a date
 * or repeat code only once the user set it, so anything untouched is saved as it was stored.
 */
#include "properties/memo_details_page.h"

#include "catalogue/date_value.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/local_time.h"
#include "platform/typed_dates.h"
#include "properties/details_page.h"
#include "properties/item_record.h"
#include "properties/property_texts.h"
#include "registration/memo_page.h"
#include "registration/register_page.h"
#include "session/app_state.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <utility>

using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

// The picker's earliest date, shown as an empty box: the stored value cannot be read as a date.
const QDate kUnreadableDate(100, 1, 1);

const char* const kPlaceTip = "External location that a paper document/item is stored at.";

// The repeat options in their order on the page, with their codes.
const struct {
    // name becomes the button's object name and caption its text. code becomes its id in
    // repeatOptions_ and is matched against the Status field's integer.
    const char* name;
    const char* caption;
    int code;
} kRepeatOptions[] = {{"ScheduleOnce", "One Time", 0},       {"ScheduleDaily", "Daily", 16},
                      {"ScheduleWeekly", "Weekly", 1},       {"ScheduleMonthly", "Monthly", 2},
                      {"ScheduleQuarterly", "Quarterly", 8}, {"ScheduleYearly", "Yearly", 4}};

}  // namespace

MemoDetailsPage::MemoDetailsPage(QWidget* parent) : QGroupBox(QStringLiteral("Specific"), parent) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("Miscellaneous"));
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));

    storedAtLabel_ = TwipsCaption(this, "Stored At:", 240, 390, 1560, "lbStoredAT");
    placedAt_ = new QComboBox(this);
    placedAt_->setObjectName(QStringLiteral("cbPlacedAt"));
    placedAt_->setEditable(true);
    placedAt_->setInsertPolicy(QComboBox::NoInsert);
    placedAt_->setToolTip(QString::fromLatin1(kPlaceTip));
    placedAt_->setGeometry(TwipsRect(1920, 360, 4320, 315));

    reschedule_ = new QGroupBox(QStringLiteral("Reschedule"), this);
    reschedule_->setObjectName(QStringLiteral("Reschedule"));
    reschedule_->setToolTip(QStringLiteral("Recheduling frequency for a reminder/to-do."));
    reschedule_->setGeometry(TwipsRect(240, 780, kPageWidth - 480, 960));
    repeatOptions_ = new QButtonGroup(this);
    // Options run three to a row, in list order. For example, i = 4 (Quarterly) sits in column 1,
    // row 1, at x 120 + 1980 = 2100 and y 270 + 330 = 600. Each button's id is its code rather
    // than its index, so checkedId() gives the code.
    for (int i = 0; i < int(std::size(kRepeatOptions)); ++i) {
        auto* option =
            new QRadioButton(QString::fromLatin1(kRepeatOptions[i].caption), reschedule_);
        option->setObjectName(QString::fromLatin1(kRepeatOptions[i].name));
        option->setGeometry(TwipsRect(120 + (i % 3) * 1980, 270 + (i / 3) * 330, 1860, 285));
        repeatOptions_->addButton(option, kRepeatOptions[i].code);
    }
    // As on the Register dialog's memo page: one Tab stop, the arrows choose.
    platform::ChooseOptionsWithArrows(*repeatOptions_);
    // Hidden until fill() shows a reminder or to-do.
    reschedule_->hide();

    firstDateLabel_ = TwipsCaption(this, "", 240, 1890, 1560, "lbObjDate1");
    secondDateLabel_ = TwipsCaption(this, "", 240, 2310, 1560, "lbObjDate2");
    const auto datePicker = [this](const char* name, int y) {
        auto* picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        // Qt's pickers start in 1752: an earlier stored date would show as 14 Sep 1752.
        picker->setMinimumDate(kUnreadableDate);
        // A picker at its minimum date shows this blank text, so kUnreadableDate appears as an
        // empty box.
        picker->setSpecialValueText(QStringLiteral(" "));
        picker->setGeometry(TwipsRect(1920, y, 2280, 315));
        platform::TakeDatesTypedWhole(*picker);
        return picker;
    };
    const auto timePicker = [this](const char* name, int y) {
        auto* picker = new QTimeEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setGeometry(TwipsRect(4320, y, 1920, 315));
        return picker;
    };
    firstDate_ = datePicker("DTPicker1Date", 1860);
    firstTime_ = timePicker("DTPicker1Time", 1860);
    secondDate_ = datePicker("DTPicker2Date", 2280);
    secondTime_ = timePicker("DTPicker2Time", 2280);

    const char* const addressTip =
        "Additional information - could be used to store Author Name, Addressed from etc.";
    TwipsCaption(this, "Additional Info 1.", 240, 2760, 1560, "AddressedByLabel");
    // Each info box cuts typing and pasting at 255 characters. It is created at position zero and
    // placed on the next line.
    addressedBy_ = LimitedTextBox(this, "AddressedBy", addressTip, 0, 0, 255);
    addressedBy_->setGeometry(TwipsRect(1920, 2730, 4320, 840));
    TwipsCaption(this, "Additional Info 2.", 240, 3720, 1560, "Label16");
    addressTo_ = LimitedTextBox(this, "AddressTo", addressTip, 0, 0, 255);
    addressTo_->setGeometry(TwipsRect(1920, 3690, 4320, 840));

    connect(placedAt_, &QComboBox::editTextChanged, this, &MemoDetailsPage::edited);
    // Both typed text and a choice from the list count as edits.
    connect(placedAt_, &QComboBox::activated, this, &MemoDetailsPage::edited);
    // Only a user click marks the repeat option as chosen here. showSaved() sets repeatChosen_
    // from the stored code instead.
    connect(repeatOptions_, &QButtonGroup::idClicked, this, [this] {
        repeatChosen_ = true;
        emit edited();
    });
    connect(addressedBy_, &QPlainTextEdit::textChanged, this, &MemoDetailsPage::edited);
    connect(addressTo_, &QPlainTextEdit::textChanged, this, &MemoDetailsPage::edited);
    // Each picker says which side moved, so only that date is marked changed.
    connect(firstDate_, &QDateEdit::dateChanged, this, [this] { recomputeDates(true); });
    connect(firstTime_, &QTimeEdit::timeChanged, this, [this] { recomputeDates(true); });
    connect(secondDate_, &QDateEdit::dateChanged, this, [this] { recomputeDates(false); });
    connect(secondTime_, &QTimeEdit::timeChanged, this, [this] { recomputeDates(false); });
}

void MemoDetailsPage::fill(AppState& state, const ItemRecord& record) {
    filling_ = true;
    const QString place = record.text(QStringLiteral("FilePath"));
    const QString type = record.memoType();
    // The type and Status are kept for suggestStatus() and isNote(), which run after fill()
    // without the record.
    storedType_ = type;
    storedRepeat_ = record.value(QStringLiteral("Status")).toInt();

    placedAt_->clear();
    placedAt_->clearEditText();
    placedAt_->setEnabled(true);
    reschedule_->hide();
    placedAt_->setToolTip(QString::fromLatin1(kPlaceTip));

    const struct {
        const QString& type;
        const char* storedAt;
        const char* first;
        const char* second;
    } labels[] = {
        {memo_type::PaperDocs, "Stored At:", "Document dated", "Receiving Date"},
        {memo_type::MiscItems, "Stored At:", "Purchase Date", "Disposal Date"},
        {memo_type::Notes, "Status:", "Creation Date", "Modification Date"},
        {memo_type::Reminder, "Status:", "Start Reminding", "Stop Reminding"},
        {memo_type::ToDo, "Status:", "Starting Date", "Completion Date"},
    };
    // The type must equal a row's type exactly. A type that matches no row leaves the three
    // captions as they were.
    for (const auto& entry : labels) {
        if (entry.type != type)
            continue;
        storedAtLabel_->setText(QString::fromLatin1(entry.storedAt));
        firstDateLabel_->setText(QString::fromLatin1(entry.first));
        secondDateLabel_->setText(QString::fromLatin1(entry.second));
    }

    // Paper documents, miscellaneous items and notes get their places from FillPlacedAtCombo.
    // Reminders and to-dos get a fixed status list, whose first item is empty, plus the repeat
    // options. Any other type leaves the combo empty.
    if (type == memo_type::PaperDocs || type == memo_type::MiscItems || type == memo_type::Notes) {
        FillPlacedAtCombo(state, *placedAt_, type, place);
        // The list only offers the places; an item without one keeps its own empty place.
        placedAt_->setEditText(FieldBoxText(QStringLiteral("FilePath"), place));
        if (type == memo_type::Notes)
            placedAt_->setToolTip(QStringLiteral("Status for the note."));
    } else if (type == memo_type::Reminder || type == memo_type::ToDo) {
        placedAt_->addItems(
            type == memo_type::Reminder
                ? QStringList{QString(""), QStringLiteral("Active"), QStringLiteral("Stopped")}
                : QStringList{QString(""), QStringLiteral("Pending"), QStringLiteral("In Progress"),
                              QStringLiteral("Suspended"), QStringLiteral("Completed")});
        placedAt_->setEditText(FieldBoxText(QStringLiteral("FilePath"), place));
        reschedule_->show();
    }
    // Called with filling_ already set; showSaved saves and restores the flag, so it stays set
    // until the end of fill().
    showSaved(record);
    for (const auto& [box, field] :
         {std::pair{addressedBy_, "AddressedBy"}, {addressTo_, "AddressTo"}})
        box->setPlainText(FieldBoxText(QLatin1String(field), record.text(QLatin1String(field))));
    setTitle(type + QStringLiteral(": ") + ShownText(record.name()));
    filling_ = false;
}

void MemoDetailsPage::showSaved(const ItemRecord& record) {
    // Saves and restores filling_ rather than clearing it, so the method works both inside fill()
    // and on its own.
    const bool wasFilling = filling_;
    filling_ = true;
    storedRepeat_ = record.value(QStringLiteral("Status")).toInt();
    const QString type = record.memoType();
    if (type == memo_type::Reminder || type == memo_type::ToDo) {
        // A code that is none of the six, or none at all, shows "One Time".
        const QVariant stored = record.value(QStringLiteral("Status"));
        // QButtonGroup::button returns null for an id no option bears. Take Status 32: no option
        // matches, so One Time is checked and repeatChosen_ is false. repeatCode() then gives
        // none, and the stored 32 is kept.
        QAbstractButton* chosen = stored.isNull() ? nullptr : repeatOptions_->button(storedRepeat_);
        (chosen ? chosen : repeatOptions_->button(0))->setChecked(true);
        // "One Time" shown for an unknown code is no choice: the stored code stays unless the
        // user picks an option.
        repeatChosen_ = chosen != nullptr;
    }
    // A date the record lacks is shown as the other one, or as now; it is only shown so, and
    // stays missing unless the user sets it.
    // A stored value that is no date is shown as none, never as another date.
    const QVariant startValue = record.value(QStringLiteral("ObjDate1"));
    const QVariant endValue = record.value(QStringLiteral("ObjDate2"));
    // The dates are the clocks' readings the user gave, shown and kept as stored.
    storedStart_ = engine::StoredClockReading(startValue);
    storedEnd_ = engine::StoredClockReading(endValue);
    startChanged_ = false;
    endChanged_ = false;
    // This is kUnreadableDate at midnight: the date picker shows it blank and the time picker
    // shows 00:00:00.
    const QDateTime unreadable = platform::ClockReading(kUnreadableDate, QTime(0, 0));
    // Of a time stored without its day the time is shown; the day is shown as none.
    const auto shownUnreadable = [&](const QVariant& value) {
        // Only a text value is parsed for its time. A stored value of any other type that is no
        // date shows blank, at midnight.
        const QTime time = value.typeId() == QMetaType::QString
                               ? engine::StoredClockReadingOf(QStringView(value.toString())).time
                               : QTime();
        return time.isValid() ? platform::ClockReading(kUnreadableDate, time) : unreadable;
    };
    QDateTime start = storedStart_;
    QDateTime end = storedEnd_;
    // An invalid storedStart_ with a value present means the value could not be read. A Null value
    // stays invalid here and is filled in below.
    if (!start.isValid() && !startValue.isNull())
        start = shownUnreadable(startValue);
    if (!end.isValid() && !endValue.isNull())
        end = shownUnreadable(endValue);
    // A missing start takes the end when the end has a readable day; an end shown on the blank day
    // is not copied, and now is used instead. For example, with ObjDate1 Null and ObjDate2
    // readable, both pickers show ObjDate2, while savedStart() still returns the invalid stored
    // start.
    if (!start.isValid()) {
        const QDateTime now = platform::Now();
        start = end.isValid() && end.date() != kUnreadableDate
                    ? end
                    : platform::ClockReading(now.date(), now.time());
    }
    // A missing end takes the start, whatever the start became above.
    if (!end.isValid())
        end = start;
    setDates(start, end);
    if (type == memo_type::Reminder || type == memo_type::ToDo)
        placedAt_->setEditText(record.text(QStringLiteral("FilePath")));
    filling_ = wasFilling;
}

void MemoDetailsPage::setDates(const QDateTime& start, const QDateTime& end) {
    // Signals are blocked so that setting the pickers does not run recomputeDates and mark the
    // dates changed.
    for (QWidget* picker : {static_cast<QWidget*>(firstDate_), static_cast<QWidget*>(firstTime_),
                            static_cast<QWidget*>(secondDate_), static_cast<QWidget*>(secondTime_)})
        picker->blockSignals(true);
    firstDate_->setDate(start.date());
    firstTime_->setTime(start.time());
    secondDate_->setDate(end.date());
    secondTime_->setTime(end.time());
    for (QWidget* picker : {static_cast<QWidget*>(firstDate_), static_cast<QWidget*>(firstTime_),
                            static_cast<QWidget*>(secondDate_), static_cast<QWidget*>(secondTime_)})
        picker->blockSignals(false);
    // The readings are taken back from the pickers rather than the arguments, so pickedStart_ and
    // pickedEnd_ match what the pickers hold, just as recomputeDates reads them.
    pickedStart_ = platform::ClockReading(firstDate_->date(), firstTime_->time());
    pickedEnd_ = platform::ClockReading(secondDate_->date(), secondTime_->time());
}

void MemoDetailsPage::recomputeDates(bool startPicker) {
    pickedStart_ = platform::ClockReading(firstDate_->date(), firstTime_->time());
    pickedEnd_ = platform::ClockReading(secondDate_->date(), secondTime_->time());
    // During fill() only the picked readings are updated. Nothing is marked changed and no status
    // is suggested.
    if (filling_)
        return;
    (startPicker ? startChanged_ : endChanged_) = true;
    emit datesChanged();
    suggestStatus();
}

void MemoDetailsPage::suggestStatus() {
    // Asks SuggestReminderStatus for a status from the kept type, the shown status, the picked
    // dates, now and the stored repeat code. The status is written only when it differs from the
    // shown text, and writing it sends editTextChanged and therefore edited().
    const std::optional<QString> proposed =
        SuggestReminderStatus(storedType_, placedAt_->currentText(), pickedStart_, pickedEnd_,
                              platform::Now(), storedRepeat_);
    if (proposed && *proposed != placedAt_->currentText())
        placedAt_->setEditText(*proposed);
}

std::optional<QDateTime> MemoDetailsPage::changedStart() const {
    // A date is given only after the user has moved its picker since the last showSaved(); until
    // then it is none.
    return startChanged_ ? std::optional<QDateTime>(pickedStart_) : std::nullopt;
}
std::optional<QDateTime> MemoDetailsPage::changedEnd() const {
    return endChanged_ ? std::optional<QDateTime>(pickedEnd_) : std::nullopt;
}
QDateTime MemoDetailsPage::savedStart() const {
    // Returns what a save would store: the picked reading once changed, otherwise the stored one.
    // The stored one stays invalid for a date the record lacks or could not read.
    return startChanged_ ? pickedStart_ : storedStart_;
}
QDateTime MemoDetailsPage::savedEnd() const {
    return endChanged_ ? pickedEnd_ : storedEnd_;
}

QString MemoDetailsPage::place() const {
    return placedAt_->currentText();
}

std::optional<int> MemoDetailsPage::repeatCode() const {
    // Gives none unless an option was clicked or the stored code matched an option, and only while
    // an option is checked; checkedId() is -1 otherwise.
    const int chosen = repeatOptions_->checkedId();
    if (!repeatChosen_ || chosen == -1)
        return std::nullopt;
    return chosen;
}

QString MemoDetailsPage::addressedBy() const {
    return addressedBy_->toPlainText();
}
QString MemoDetailsPage::addressTo() const {
    return addressTo_->toPlainText();
}
bool MemoDetailsPage::isNote() const {
    // Tests the type kept by the last fill().
    return storedType_ == memo_type::Notes;
}
