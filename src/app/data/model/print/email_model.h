#pragma once

#include <QByteArray>
#include <QString>

// A document to be e-mailed or shared. An empty replyTo means the mail
// carries no Reply-To header.
struct EmailModel {
    QString senderName;
    // Comma-separated addresses, each named senderName.
    QString replyTo;
    QString subject;
    QString htmlBody;
    QByteArray pdfBytes;
    QString htmlContent;
    QString fileName;
};
