/*
 * Makes captions and push buttons placed in twips, each a child of the given parent and set
 * through TwipsRect at the current font scale.
 */
#include "platform/fixed_form_controls.h"

#include <QLabel>
#include <QPushButton>

namespace platform {

QLabel* TwipsCaption(QWidget* parent, const QString& text, int x, int y, int width,
                     const char* name) {
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    // The height is always the designed one-line caption height; only the width is given.
    label->setGeometry(TwipsRect(x, y, width, kCaptionTwips));
    return label;
}

QPushButton* TwipsButton(QWidget* parent, const char* name, const QString& text,
                         const QString& toolTip, int x, int y, int width) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    button->setGeometry(TwipsRect(x, y, width, kButtonTwips));
    button->setAutoDefault(false);
    return button;
}

}  // namespace platform
