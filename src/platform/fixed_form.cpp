#include "platform/fixed_form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace platform {

QRect TwipsRect(int x, int y, int width, int height) {
    return QRect(Twips(x), Twips(y), Twips(width), Twips(height));
}

FixedForm::FixedForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setModal(true);
}

void FixedForm::build(const char* name, const char* caption, int widthTwips, int heightTwips,
                      std::initializer_list<ControlSpec> controls) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    setFixedSize(Twips(widthTwips), Twips(heightTwips));

    std::vector<std::pair<int, QWidget*>> order;
    for (const ControlSpec& control : controls) {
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
}

void FixedForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FixedForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (firstFocus_) {
        firstFocus_->setFocus();
        firstFocus_ = nullptr;  // only on the first showing
    }
}

}  // namespace platform
