#include "cash_float_form.h"

#include "routes/not_built_page.h"
#include "startup/guarded_zone.h"
#include "utils/text_tables.h"

void CashFloatForm::open()
{
    GuardedZone::start(showNotBuiltDialog(Texts::lookup(QStringLiteral("cash_float"))));
}
