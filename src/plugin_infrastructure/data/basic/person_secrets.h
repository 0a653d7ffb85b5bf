#pragma once

#include "data/basic/person_brief.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The protected form of a person's PIN and attendance password: a salted
// PBKDF2-SHA256 text that names its own algorithm, iteration count and salt,
// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in Base64).
// The clear values the cloud sends are protected before a record is stored
// or handed on, so every JSON form of a person carries only this form.
namespace PersonSecrets {

// One derivation takes a few tens of milliseconds, which keeps a check at
// the keypad well under a tenth of a second.
inline constexpr int s_iterations = 50000;

// True for a text in the protected form.
bool isProtected(const QString &text);

// The protected form of a clear value with a fresh random salt; an empty
// value stays empty and a protected one is kept as it is. Throws PosError
// when no random salt can be had. CPU-heavy: callers off the event loop only.
QString protect(const QString &clear);

// The persons with both secrets protected, derived on a worker thread.
// Throws PosError when a value cannot be protected.
QCoro::Task<QList<PersonBrief>> protectPersons(QList<PersonBrief> persons);

// Whether the typed value matches the stored protected form. An empty or
// unprotected stored value and an empty typed value never match.
QCoro::Task<bool> verify(QString stored, QString typed);

} // namespace PersonSecrets
