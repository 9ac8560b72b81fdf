#include "platform/typed_dates.h"

#include "platform/clock.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

namespace platform {

namespace {

const char* const kTyping = "vyxTypedWhole";

// Watches one date box: while a whole date is being typed its text is the typed text, which
// the box's own part-by-part editing never sees.
class WholeDateTyping : public QObject {
  public:
    explicit WholeDateTyping(QDateTimeEdit& box) : QObject(&box), box_(box) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box_)
            return false;
        if (event->type() == QEvent::FocusOut) {
            finish();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool printable =
            !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        QLineEdit* line = box_.findChild<QLineEdit*>();
        if (!line)
            return false;
        if (!typing_) {
            const bool wholeSelected =
                !line->text().isEmpty() && line->selectedText() == line->text();
            if (!printable || !wholeSelected)
                return false;
            typing_ = true;
            typed_.clear();
        }
        switch (key->key()) {
            case Qt::Key_Shift:  // pressed on their own, before the letter they change
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
            case Qt::Key_CapsLock:
            case Qt::Key_NumLock:
                return false;
            case Qt::Key_Backspace:
                typed_.chop(1);
                showTyped(*line);
                return true;
            case Qt::Key_Escape:
                typing_ = false;
                box_.setDate(box_.date());  // shows the date again
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                finish();
                return false;  // the box and its dialog go on with the key
            default:
                break;
        }
        if (!printable) {
            finish();
            return false;
        }
        typed_ += key->text();
        showTyped(*line);
        return true;
    }

  private:
    // The box itself does not read the typed text: it would take a text of its own form as
    // typed so far for a date, and a day the month lacks ("31.02.25") as the month's last day.
    void showTyped(QLineEdit& line) {
        const QSignalBlocker unread(line);
        line.setText(typed_);
    }

    void finish() {
        if (!typing_)
            return;
        typing_ = false;
        const QDate date = DateTypedWhole(box_, typed_);
        if (date.isValid() && date >= box_.minimumDate() && date <= box_.maximumDate()) {
            box_.setDate(date);
        } else {
            // After the focus change under way, which would take a tip away at once.
            const QString tip = QStringLiteral("\"") + typed_ +
                                QStringLiteral("\" is not a date; the date stays as it was.");
            QTimer::singleShot(0, &box_, [box = &box_, tip] {
                QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), tip, box);
            });
        }
        // The box shows its date again, whether it changed or not.
        box_.setDate(box_.date());
    }

    QDateTimeEdit& box_;
    bool typing_ = false;
    QString typed_;
};

// Whether a date format writes the year with two digits ("yy", not "yyyy"); quoted text
// aside.
bool twoDigitYear(const QString& format) {
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == format[i])
            ++run;
        if (!quoted && format[i] == u'y' && run == 2)
            return true;
        i += run;
    }
    return false;
}

// A date read with a two-digit year, which Qt puts in the 1900s, in the century that keeps it
// nearest today: "7/15/26" is 2026, not 1926.
QDate nearestToday(const QDate& read) {
    const QDate today = Now().date();
    QDate nearest = read;
    for (const int years : {100, 200}) {
        const QDate moved = read.addYears(years);
        if (moved.month() == read.month() && moved.day() == read.day() &&
            qAbs(moved.daysTo(today)) < qAbs(nearest.daysTo(today)))
            nearest = moved;
    }
    return nearest;
}

}  // namespace

QDate DateTypedWhole(const QDateTimeEdit& box, const QString& text) {
    const QString typed = text.simplified();
    if (typed.isEmpty())
        return QDate();
    const QLocale locale = box.locale();
    const QStringList formats = {box.displayFormat(),
                                 locale.dateFormat(QLocale::ShortFormat),
                                 locale.dateFormat(QLocale::LongFormat),
                                 QStringLiteral("d MMM yyyy"),
                                 QStringLiteral("d MMMM yyyy"),
                                 QStringLiteral("yyyy-MM-dd")};
    for (const QString& format : formats) {
        if (format.isEmpty())
            continue;
        const QDate date = locale.toDate(typed, format);
        if (date.isValid())
            return twoDigitYear(format) ? nearestToday(date) : date;
    }
    return QDate();
}

void TakeDatesTypedWhole(QDateTimeEdit& box) {
    if (box.property(kTyping).toBool())
        return;
    box.setProperty(kTyping, true);
    box.installEventFilter(new WholeDateTyping(box));
}

}  // namespace platform
