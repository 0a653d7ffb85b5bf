/*
 * Shows the not-built dialog under the "cash_float" title, without waiting for it.
 */
#include "cash_float_form.h"

#include "global_widgets/not_built/not_built_page.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

void CashFloatForm::open()
{
    GuardedZone::start(showNotBuiltDialog(Texts::lookup(QStringLiteral("cash_float"))));
}
