#pragma once

#include <QString>
#include <QVariant>

// A value another tool stored, as the user is told it: a text in quotes (the text '300' is not
// the number 300, and a box that said "holds 300" of it would contradict itself), a blob in
// hex, a number as it is; anything long cut short, so that the box stays readable.
QString StoredValueText(const QVariant& value);

// The same from the parts a query hands over: the engine's name of the value's kind
// ("integer", "real", "text", "blob"), the part of it read (a blob's in hex) and its whole
// length.
QString StoredValueText(const QString& kind, const QString& shown, qint64 length);

// How many characters of a stored value are shown (of a blob, half as many bytes).
constexpr int kStoredValueShownCharacters = 40;
