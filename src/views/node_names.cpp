#include "views/node_names.h"

#include "catalogue/text_length.h"

#include <QTreeWidgetItem>

namespace {

// Beyond the roles the trees keep their keys, pictures and tags in.
constexpr int kNodeNameRole = Qt::UserRole + 8;

}  // namespace

void SetNodeName(QTreeWidgetItem& node, const QString& name) {
    node.setData(0, kNodeNameRole, name);
    node.setText(0, ShownText(name));
}

QString NodeName(const QTreeWidgetItem* node) {
    return node ? node->data(0, kNodeNameRole).toString() : QString();
}
