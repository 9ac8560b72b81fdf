/*
 * Turns the menu table into Qt menus and actions in one pass. BuildMenus creates each entry,
 * parents it to the window, hangs it under its menu and records it in a MenuActions. That
 * MenuActions then finds actions by name and array index, finds menus by name, or lists every
 * action in table order.
 */
#include "app/menu_builder.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// ("r1", 4) gives "r1#4". Index -1 gives the bare name, which is the key of plain items and menus.
QString MenuActions::key(const QString& name, int index) {
    return index < 0 ? name : name + QLatin1Char('#') + QString::number(index);
}

// Unnamed separators go only into the ordered list. A repeated key keeps the last action inserted.
void MenuActions::add(const QString& name, int index, QAction* action) {
    all_.append(action);
    if (!name.isEmpty())
        actions_.insert(key(name, index), action);
}

void MenuActions::addMenu(const QString& name, QMenu* menu) {
    menus_.insert(name, menu);
    add(name, -1, menu->menuAction());
}

QAction* MenuActions::find(const QString& name, int index) const {
    return actions_.value(key(name, index));
}

MenuActions BuildMenus(QMainWindow& window, std::span<const MenuEntry> entries,
                       const std::function<void(const MenuEntry&, QAction*)>& onTriggered) {
    MenuActions actions;
    for (const MenuEntry& entry : entries) {
        const QString name = QString::fromLatin1(entry.name);
        const QString caption = QString::fromUtf8(entry.caption);
        // Only menus built earlier are found, so a menu must come before its entries. An unknown
        // or empty parent gives nullptr, and the action joins no menu.
        QMenu* parent = actions.menu(QString::fromLatin1(entry.parent));
        const bool topLevel = *entry.parent == '\0';
        const bool hidden = entry.flags & MenuEntry::Hidden;

        QAction* action = nullptr;
        if (entry.flags & MenuEntry::Menu) {
            // A hidden top-level menu is a popup of its own, never in the menu bar.
            auto* menu = new QMenu(caption, &window);
            menu->setObjectName(name);
            if (topLevel && !hidden)
                window.menuBar()->addMenu(menu);
            else if (parent)
                parent->addMenu(menu);
            action = menu->menuAction();
            actions.addMenu(name, menu);
        } else {
            // A separator's "-" is how it is written in the table, not a text to show.
            const bool separator = entry.flags & MenuEntry::Separator;
            action = new QAction(separator ? QString() : caption, &window);
            action->setSeparator(separator);
            if (*entry.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            if (parent)
                parent->addAction(action);
            actions.add(name, entry.index, action);
            if (!action->isSeparator()) {
                // The handler holds a reference to the entry, so the entries must outlive the
                // actions.
                QObject::connect(action, &QAction::triggered, &window,
                                 [onTriggered, &entry, action] { onTriggered(entry, action); });
            }
        }
        action->setObjectName(name);
        if (entry.index >= 0)
            action->setProperty("index", entry.index);
        action->setEnabled(!(entry.flags & MenuEntry::Disabled));
        action->setVisible(!hidden);
    }
    return actions;
}
