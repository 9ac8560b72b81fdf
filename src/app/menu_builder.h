#pragma once

#include "app/menu_table.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

// The actions of the main window's menus, found by name and array index.
class MenuActions {
  public:
    void add(const QString& name, int index, QAction* action);
    void addMenu(const QString& name, QMenu* menu);
    // The item; for a menu, the action that stands for it in its parent. nullptr when none.
    QAction* find(const QString& name, int index = -1) const;
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    const QList<QAction*>& all() const { return all_; }

  private:
    static QString key(const QString& name, int index);
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QList<QAction*> all_;
};

// Builds the entries into the window's menu bar and into the popups kept out of it. Each
// action carries its entry's name as objectName and, for array items, its index in the
// property "index". `onTriggered` is connected to every item that is not a menu.
MenuActions BuildMenus(QMainWindow& window, std::span<const MenuEntry> entries,
                       const std::function<void(const MenuEntry&, QAction*)>& onTriggered);
