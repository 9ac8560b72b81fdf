#include "views/node_names.h"

#include "catalogue/text_length.h"

#include <QTreeWidgetItem>

namespace {

// Beyond the roles the trees keep their keys, pictures and tags in. Only a name longer than
// its node shows is kept there: a tree of many folders holds no second copy of the others.
constexpr int kNodeNameRole = Qt::UserRole + 8;

}  // namespace

void SetNodeName(QTreeWidgetItem& node, const QString& name) {
    const QString shown = ShownText(name);
    // The name before the text: a node that sorts by its name reads it when its text is set.
    if (shown != name)
        node.setData(0, kNodeNameRole, name);
    else if (node.data(0, kNodeNameRole).isValid())
        node.setData(0, kNodeNameRole, QVariant());
    node.setText(0, shown);
}

QString NodeName(const QTreeWidgetItem* node) {
    if (!node)
        return QString();
    const QVariant whole = node->data(0, kNodeNameRole);
    return whole.isValid() ? whole.toString() : node->text(0);
}
