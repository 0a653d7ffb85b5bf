#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// The one redaction list for texts bound for the log: the values of secret
// keys and headers are replaced by a fixed mask, those of tail keys keep
// their last four. Keys match without regard to case.
namespace LogRedaction {

inline const QString mask = QStringLiteral("***");

// Header by which a client terminal proves itself to the server node. The
// name is a constant so that the key list, which records fill while the
// program's statics are still being made, never reads it before it exists.
inline constexpr char nodeCredentialHeaderName[] = "X-Node-Credential";
inline const QString nodeCredentialHeader = QString::fromLatin1(nodeCredentialHeaderName);

// Keys whose values keep their last four characters, so that a member or
// card can still be told apart in the log: "VIP00001" → "***0001".
QStringList tailKeys();
bool isTailKey(const QString &key);
// The mask of a tail key's value; four characters or fewer are all masked.
QString maskTail(const QString &value);

// The built-in keys and every key added below.
QStringList secretKeys();
bool isSecretKey(const QString &key);
// For the record fields that carry the secret mark.
void addSecretKeys(const QStringList &keys);
// Forgets the added keys; the built-in ones stay.
void resetForTests();

// Masks a JSON value's secret members at any depth; a text member that is
// itself a JSON object or array is masked inside.
Json redact(const Json &value);
// A JSON text comes back compact with its secrets masked. Any other text
// keeps its form and only "key=value", "key: value" and "\"key\":value"
// pairs of secret keys are masked.
QString redactText(const QString &text);
// The same for a request or reply body (UTF-8).
QByteArray redactBody(const QByteArray &body);

QMap<QString, QString> redactHeaders(const QMap<QString, QString> &headers);
QList<std::pair<QByteArray, QByteArray>>
redactHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers);

} // namespace LogRedaction
