#pragma once

#include "services/print/html/system_print_dialog.h"

#include <QByteArray>
#include <QPageLayout>

class QPrinter;

// The operating system's print dialog over the cashier's window: the user
// picks a printer (or a PDF file), and the document's pages are painted onto
// it. Opened with open(), never exec(), so the event loop keeps running.
class AppSystemPrintDialog : public SystemPrintDialog {
public:
    QStringList printerNames() const override;
    [[nodiscard]] QCoro::Task<bool> print(QByteArray pdf, QPageLayout layout) override;

    // Paints every page of the PDF onto the printer, each scaled into the
    // printer's page; false when the PDF does not load or painting fails.
    static bool paintPages(const QByteArray &pdf, QPrinter &printer);

    // A file the dialog starts with as its target (tests print there).
    void setOutputFileName(QString fileName) { m_outputFileName = std::move(fileName); }

private:
    QString m_outputFileName;
};
