#include "platform/fixed_form.h"
#include "platform/window_place.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// The font the window measures were laid out for: an 8-point sans serif at 96 DPI, whose
// lines are 13 pixels high and in which the sample line is 207 pixels wide. The sample is
// mostly small letters, as the captions are.
constexpr double kDesignLineHeight = 13.0;
constexpr double kDesignSampleWidth = 207.0;
const char* const kSample = "The quick brown fox jumps over the lazy dog";

int scaled(int twips, double scale) {
    return int(std::lround(twips * scale / kTwipsPerPixel));
}

double scaleOf(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double wider = metrics.horizontalAdvance(QLatin1String(kSample)) / kDesignSampleWidth;
    const double higher = metrics.height() / kDesignLineHeight;
    return std::max({1.0, wider, higher});
}

}  // namespace

double FontScale() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0;
    // Measured again only when the application font changes. The font is remembered by its
    // key: a QFont kept past the application would outlive the font engines it refers to.
    static QString measured;
    static double scale = 0.0;
    const QFont font = QGuiApplication::font();
    if (scale == 0.0 || font.key() != measured) {
        measured = font.key();
        scale = scaleOf(font);
    }
    return scale;
}

int Twips(int twips) {
    return scaled(twips, FontScale());
}

QRect TwipsRect(int x, int y, int width, int height) {
    const double scale = FontScale();
    const int left = scaled(x, scale);
    const int top = scaled(y, scale);
    return QRect(left, top, scaled(x + width, scale) - left, scaled(y + height, scale) - top);
}

FixedForm::FixedForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setModal(true);
}

void FixedForm::build(const char* name, const char* caption, int widthTwips, int heightTwips,
                      std::initializer_list<ControlPlacement> controls) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    setFixedSize(Twips(widthTwips), Twips(heightTwips));

    std::vector<std::pair<int, QWidget*>> order;
    for (const ControlPlacement& control : controls) {
        QWidget* widget = nullptr;
        const QString text = QString::fromUtf8(control.text);
        switch (control.kind) {
            case ControlKind::Label:
                widget = new QLabel(text, this);
                break;
            case ControlKind::TextBox: {
                auto* box = new QLineEdit(text, this);
                if (control.maxLength > 0)
                    box->setMaxLength(control.maxLength);
                if (control.password)
                    box->setEchoMode(QLineEdit::Password);
                if (control.readOnly) {
                    box->setReadOnly(true);
                    box->setFocusPolicy(Qt::ClickFocus);
                }
                widget = box;
                break;
            }
            case ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                button->setAutoDefault(false);
                button->setDefault(false);
                widget = button;
                break;
            }
        }
        widget->setObjectName(QString::fromLatin1(control.name));
        widget->setGeometry(TwipsRect(control.x, control.y, control.width, control.height));
        if (*control.toolTip)
            widget->setToolTip(QString::fromUtf8(control.toolTip));
        if (widget->focusPolicy() & Qt::TabFocus)
            order.emplace_back(control.tabIndex, widget);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    firstFocus_ = order.empty() ? nullptr : order.front().second;

    // A window narrower than its title would have the title cut by the window manager
    // ("Change/Remove Pass..."): it grows to the whole title, in its own proportions, with its
    // controls kept in the middle.
    const int needed = WholeTitleWidth(*this);
    if (needed > width()) {
        const QSize grown(needed, int(std::lround(height() * double(needed) / width())));
        const QPoint shift((grown.width() - width()) / 2, (grown.height() - height()) / 2);
        setFixedSize(grown);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->move(child->pos() + shift);
    }
}

void FixedForm::keyPressEvent(QKeyEvent* event) {
    // Escape does what the close box does, as in every other window of the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FixedForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen its owner is on, and sized down to it where it is the larger.
    if (const QRect area = OwnersScreenArea(*this); !area.isEmpty())
        move(area.center() - rect().center());
    FitOnScreen(*this);
    if (firstFocus_) {
        firstFocus_->setFocus();
        firstFocus_ = nullptr;  // only on the first showing
    }
}

}  // namespace platform
