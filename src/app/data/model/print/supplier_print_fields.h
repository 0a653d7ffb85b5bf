#pragma once

#include "data/basic/supplier_brief.h"
#include "utils/string_util.h"

// The shop's keys of a print model from its company record; an empty text
// is left null, as a missing record leaves them all.
template<typename Model> void fillSupplierFields(Model &model, const SupplierBrief &shop)
{
    model.supplierName = StringUtil::noneWhenEmpty(shop.supplierName);
    model.supplierAbn = StringUtil::noneWhenEmpty(shop.abn);
    model.supplierAddress = StringUtil::noneWhenEmpty(shop.getDetailAddress());
    model.supplierTelephone = StringUtil::noneWhenEmpty(shop.telephone);
    model.supplierCellTel = StringUtil::noneWhenEmpty(shop.cellTel);
    model.supplierContactName = StringUtil::noneWhenEmpty(shop.contactName);
    model.supplierFax = StringUtil::noneWhenEmpty(shop.fax);
    model.supplierEmail = StringUtil::noneWhenEmpty(shop.email);
    model.supplierAccountName = StringUtil::noneWhenEmpty(shop.accountName);
    model.supplierBSB = StringUtil::noneWhenEmpty(shop.bankStateBranchNo);
    model.supplierAccount = StringUtil::noneWhenEmpty(shop.accountCardNo);
}
