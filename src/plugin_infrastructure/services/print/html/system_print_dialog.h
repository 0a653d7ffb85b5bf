#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The operating system's printers and its print dialog, for A4 documents.
// The application registers the one that opens the real dialog.
class SystemPrintDialog {
public:
    virtual ~SystemPrintDialog() = default;

    virtual QStringList printerNames() const = 0;
    // Lets the user print the PDF's pages on that page format; false when
    // nothing was printed.
    [[nodiscard]] virtual QCoro::Task<bool> print(QByteArray pdf, QPageLayout layout) = 0;

    static SystemPrintDialog *instance();
    static void setInstance(SystemPrintDialog *dialog);
};
