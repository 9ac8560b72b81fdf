#pragma once

#include <QString>
#include <QStringList>

// Containers are addressed by the chain of their names, each followed by a backslash: a
// cabinet "Taxes\", a folder in it "Taxes\2002\". Rows directly inside a container hold its
// key in ObjectContainer; the trees key their nodes by it. Every key is made and taken apart
// here, so that no caller spells the separator out.

// The key of a container named `name` inside the container keyed `parentKey` ("" for a
// cabinet): the parent's key, the name and a backslash.
QString ChildContainerKey(const QString& parentKey, const QString& name);

// The key of a cabinet or folder row: a cabinet's name and "\", or a folder's ObjectContainer,
// its name and "\".
QString ContainerPathOf(const QString& objectType, const QString& objectName,
                        const QString& objectContainer);

// The key of a container's parent, "" for a cabinet's.
QString ParentContainerKey(const QString& key);

// The key of a tree node from the texts of the nodes from the top of the tree down to it.
QString NodeKeyOfTexts(const QStringList& texts);
