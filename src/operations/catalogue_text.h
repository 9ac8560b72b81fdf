#pragma once

#include "catalogue/text_length.h"

#include <QString>

// Texts compared the way the catalogue compares them (COLLATE NOCASE): the letters A to Z
// match their lower-case forms, every other character only itself.

QString FoldedAsCatalogue(const QString& text);
bool SameAsCatalogue(const QString& a, const QString& b);
bool BeginsAsCatalogue(const QString& text, const QString& prefix);
