/*
 * Keeps the process-wide pointer to the registered print dialog, null until one is set and never
 * deleted here.
 */
#include "services/print/html/system_print_dialog.h"

namespace {

SystemPrintDialog *s_printDialog = nullptr;

} // namespace

SystemPrintDialog *SystemPrintDialog::instance()
{
    return s_printDialog;
}

void SystemPrintDialog::setInstance(SystemPrintDialog *dialog)
{
    s_printDialog = dialog;
}
