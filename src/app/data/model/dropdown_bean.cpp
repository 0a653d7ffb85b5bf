#include "dropdown_bean.h"

template class RecordSchema<DropdownBean>;

const RecordSchema<DropdownBean> &DropdownBean::schema()
{
    using F = Fields<DropdownBean>;
    using D = DropdownBean;
    static const RecordSchema<DropdownBean> s{QStringLiteral("DropdownBean"),
                                              {
                                                  F::text("key", &D::key),
                                                  F::text("value", &D::value),
                                              }};
    return s;
}
