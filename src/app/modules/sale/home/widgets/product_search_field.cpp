/*
 * Builds a search field tied to the controller's search text and runs the product search. Typing
 * goes into the state; the caller's submit callback decides what happens on Enter.
 */
#include "product_search_field.h"

#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/home_controller.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

#include <QLineEdit>
#include <QPointer>

AppInputField *productSearchField(HomeController *controller, QMargins padding,
                                  std::function<void(const QString &)> submit, QWidget *parent)
{
    GenericTextfieldSettings search;
    search.hintText = Texts::lookup(QStringLiteral("search_product"));
    search.contentPadding = padding;
    search.onSubmitted = std::move(submit);
    QPointer<HomeController> owner = controller;
    // The field may outlive the controller, hence the QPointer. An equal text is not written back,
    // so filling the field from the state below changes nothing.
    search.onChanged = [owner](const QString &text) {
        if (owner && owner->state.searchText.value() != text)
            owner->state.searchText = text;
    };
    auto *field = new AppInputField(InputFields::text, search, parent);
    field->setFixedHeight(44);
    if (controller)
        field->edit()->setText(controller->state.searchText.value());
    return field;
}

void searchProducts(HomeController *controller, const QString &text)
{
    if (!controller)
        return;
    // The load is started, not awaited, so the focus moves on before the products arrive.
    if (controller->productModel)
        GuardedZone::start(controller->productModel->fillAvailableProducts(std::nullopt, text));
    controller->requestScannerFocusNode();
}
