#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The pieces of a mail's header that come from outside text, each in its safe
// form: what cannot be written safely is refused, never mended.
namespace MailText {

// An RFC 5322 addr-spec in its dot-atom form (local@domain), ASCII only. A
// quoted local part or a domain literal is refused: no customer address
// needs one, and they are where header tricks hide.
bool isAddrSpec(const QString &address);

// Why a header text cannot be used, or nothing when it can: line breaks and
// other control characters would end the header or start a new one.
std::optional<QString> headerTextFault(const QString &what, const QString &text);

// A phrase or unstructured text for a header: short ASCII as it is, anything
// else as RFC 2047 encoded words of UTF-8, one per folded line.
QByteArray encodeWords(const QString &text);

// The display name and address of a From header.
QByteArray mailbox(const QString &displayName, const QString &address);

// The Content-Disposition value of an attachment named fileName: a quoted
// parameter for an ASCII name, else the RFC 2231 form and an ASCII stand-in.
QByteArray attachmentDisposition(const QString &fileName);

// A media type as type/subtype with optional parameters, free of control
// characters.
bool isMediaType(const QString &mediaType);

} // namespace MailText
