#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace engine {

// The key that the engine derives from a passphrase and a file's salt (PBKDF2-HMAC-SHA1 with
// 64,000 rounds, 32 bytes: the engine's defaults for catalogue files). A derivation costs about
// as much processor time as opening and listing a small catalogue, so each one is kept for the
// run: a catalogue opened again, and the copies of one file (which keep its salt), are keyed
// without it. Empty when it cannot be derived.
QByteArray DerivedKey(const QByteArray& passphrase, const QByteArray& salt);

// PBKDF2-HMAC-SHA1 of `secret` and `salt` over `iterations` rounds, 32 bytes; empty when it
// cannot be made.
QByteArray Pbkdf2Sha1(const QByteArray& secret, const QByteArray& salt, int iterations);

// The first bytes of the file at `path` where its salt lies, read through the engine's file
// layer so that this process's locks on the file stay as they are: fewer where the file is
// shorter than a salt, none where it cannot be read.
std::optional<QByteArray> SaltAsItLies(const QString& path);

// The salt at the start of the file at `path`; empty when the file is shorter than a salt.
QByteArray FileSalt(const QString& path);

// The text that hands the engine a derived key as it is, instead of a passphrase: x'<hex>'.
QByteArray RawKeyText(const QByteArray& key);

// What a connection to the file at `path` is keyed with: the key derived for the file's salt,
// as its raw-key text, where the file has a salt; else the passphrase itself (for a file not
// written yet, whose salt the engine makes).
QByteArray KeyTextFor(const QByteArray& passphrase, const QString& path);

}  // namespace engine
