#pragma once

#include <QString>

// The length of a text as the catalogue counts it: characters, not UTF-16 units (a character
// outside the Basic Multilingual Plane, an emoji say, is one). The size limits of the
// catalogue's text fields hold this length, so every check of a text against a field's size
// counts this way.
int CatalogueLength(const QString& text);

// The first `length` characters of the text, counted as CatalogueLength counts them: a
// character is never cut in half.
QString CatalogueLeft(const QString& text, int length);
