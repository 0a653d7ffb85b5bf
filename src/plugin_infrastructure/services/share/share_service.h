#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// Hands a PDF to the platform's way of sharing a file.
class ShareService {
public:
    virtual ~ShareService() = default;

    // True when the file reached its destination (the user completed the
    // share); false when it was refused, cancelled or could not be written.
    [[nodiscard]] virtual QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName,
                                                     QString subject) = 0;
};
