/*
 * The sales screen's requests go to the panels that answer them: each override calls a panel's
 * static show or open, and where there is an answer it goes back unchanged. Texts arrive as
 * SalesText and are turned into plain strings before the call. rewardProducts differs in that it
 * fills selector arguments from the request and gets its answer through a callback, not from the
 * awaited call.
 */
#include "sales_screen_dialogs.h"

#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/cashfloat/widgets/cash_float_form.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "modules/sale/loyalty/customersearch/customer_search_widget.h"
#include "modules/sale/productselector/widgets/product_selector_widget.h"

QCoro::Task<std::optional<CustomerItem>> SalesScreenDialogs::customerSearch()
{
    co_return co_await CustomerSearchWidget::show();
}

QCoro::Task<std::optional<bool>> SalesScreenDialogs::customerDetail(CustomerItem item,
                                                                    std::optional<MemberDetailDTO> memberInfo,
                                                                    bool orderSelected)
{
    co_return co_await CustomerContentWidget::show(std::move(item), std::move(memberInfo), orderSelected);
}

QCoro::Task<int> SalesScreenDialogs::cashDeclarationClosing(SalesText title, SalesText label)
{
    co_return co_await CashDeclarationClosingDialog::show(title.text(), label.text());
}

QCoro::Task<int> SalesScreenDialogs::cashDeclarationClosingSummary(QString requestID)
{
    co_return co_await CashDeclarationClosingMain::show(std::move(requestID));
}

QCoro::Task<> SalesScreenDialogs::cashDeclarationOpening(SalesText title, SalesText label)
{
    co_await CashDeclarationOpeningDialog::show(title.text(), label.text());
}

void SalesScreenDialogs::openCashFloatForm()
{
    CashFloatForm::open();
}

QCoro::Task<std::optional<QList<SalesProductItem>>> SalesScreenDialogs::rewardProducts(RewardProductsRequest request)
{
    ProductSelectorArgs args;
    args.title = request.title;
    args.maxQuantity = request.maxQuantity;
    args.discountRate = request.discountRate;
    args.wholesale = request.wholesale;
    // Each filter is optional JSON; one that is absent leaves its selector argument at the
    // default.
    if (request.amongRewarded)
        args.productAmong = ProductAmongDTO::fromJson(*request.amongRewarded);
    if (request.exceptAmongRewarded)
        args.exceptProductAmong = ProductAmongDTO::fromJson(*request.exceptAmongRewarded);
    // Stays empty unless onConfirm runs, so a selector closed without confirming gives nullopt,
    // while a confirmed empty list still counts as an answer.
    std::optional<QList<SalesProductItem>> picked;
    // Writes into a local of this coroutine's frame, which lives across the co_await below.
    // onConfirm must not be called once show has finished.
    args.onConfirm = [&picked](QList<SalesProductItem> items) { picked = std::move(items); };
    co_await ProductSelectorWidget::show(std::move(args));
    co_return picked;
}
