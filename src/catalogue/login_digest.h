#pragma once

#include <QString>

// The stored form of a login password: a 32-bit weighted sum of the characters' Windows-1252
// codes, written in hexadecimal, each hex digit then replaced by the decimal code of its
// character. This is the catalogue's stored login format and must not change.
QString DigestLoginPassword(const QString& password);
