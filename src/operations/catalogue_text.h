#pragma once

#include "catalogue/text_length.h"

#include <QString>

// Paths and type texts compared the way the file's NOCASE collation compares them (the letters
// A to Z match their lower-case forms, every other character only itself), as the queries that
// walk them do. Names are compared with engine::FoldedText.

QString FoldedAsCatalogue(const QString& text);
bool SameAsCatalogue(const QString& a, const QString& b);
bool BeginsAsCatalogue(const QString& text, const QString& prefix);
