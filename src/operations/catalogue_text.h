#pragma once

#include <QString>

// Texts compared the way the catalogue compares them (COLLATE NOCASE): the letters A to Z
// match their lower-case forms, every other character only itself.

QString FoldedAsCatalogue(const QString& text);
bool SameAsCatalogue(const QString& a, const QString& b);
bool BeginsAsCatalogue(const QString& text, const QString& prefix);

// The length of a text as the catalogue counts it (characters, not UTF-16 units), which is
// what the size limits of its text fields hold.
int CatalogueLength(const QString& text);
