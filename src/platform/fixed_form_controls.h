#pragma once

#include "platform/fixed_form.h"

#include <QString>
#include <QStringList>

#include <span>

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

// The controls that the windows place one by one in twips, made alike everywhere.

// The height of a one-line caption and of a push button as the forms are designed.
constexpr int kCaptionTwips = 255;
constexpr int kButtonTwips = 375;

// A one-line caption at (x, y), `width` twips wide; given the objectName `name` when there is
// one.
QLabel* TwipsCaption(QWidget* parent, const QString& text, int x, int y, int width,
                     const char* name = nullptr);

// A push button at (x, y) with its tooltip. It never becomes a default button by taking the
// focus: Enter in these forms does what each form says, not what the focused button does.
QPushButton* TwipsButton(QWidget* parent, const char* name, const QString& text,
                         const QString& toolTip, int x, int y, int width);

// One column of a list as designed: its heading and its width in twips; a width of 0 hides a
// column that holds what the window keeps for itself (an identifier).
struct ListColumn {
    const char* title;
    int width;
};

// Gives a list (a QTreeWidget or any list with the same calls) these columns: the headings,
// the widths and the hidden columns.
template <class List>
void SetUpListColumns(List& list, std::span<const ListColumn> columns) {
    QStringList titles;
    for (const ListColumn& column : columns)
        titles << QString::fromLatin1(column.title);
    list.setHeaderLabels(titles);
    for (int i = 0; i < int(columns.size()); ++i) {
        list.setColumnWidth(i, Twips(columns[size_t(i)].width));
        list.setColumnHidden(i, columns[size_t(i)].width == 0);
    }
}

}  // namespace platform
