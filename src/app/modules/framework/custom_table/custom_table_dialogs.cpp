#include "custom_table_dialogs.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/configuration/picker_color_widget.h"
#include "modules/framework/custom_table/widgets/desktop_edit_form.h"
#include "modules/framework/custom_table/widgets/product_list_view.h"
#include "modules/framework/custom_table/widgets/text_input_widget.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

class ScreenDialogs final : public CustomTableDialogs {
public:
    QCoro::Task<bool> confirm(QString message, QString confirmText, QString cancelText) override
    {
        ConfirmDialogTexts texts;
        texts.confirmText = confirmText;
        texts.cancelText = cancelText;
        const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(message, texts);
        co_return answer.value_or(false);
    }
    QCoro::Task<> message(QString text) override { co_await AppDialog::showMessageDialog(text); }
    QCoro::Task<std::optional<QString>> pageName(QString title, QString proposed) override
    {
        const std::optional<QString> name = co_await AppDialog::showFor<QString>(new TextInputWidget(title, proposed));
        co_return name;
    }
    QCoro::Task<std::optional<QStringList>> desktopForm(DesktopFormValues values) override
    {
        const std::optional<QStringList> answer = co_await AppDialog::showFor<QStringList>(new DesktopEditForm(values));
        co_return answer;
    }
    QCoro::Task<std::optional<MaterialInfoBrief>> chooseProduct(QList<MaterialInfoBrief> products) override
    {
        auto chosen = std::make_shared<std::optional<MaterialInfoBrief>>();
        auto *view = new ProductListView(std::move(products),
                                         [chosen](const MaterialInfoBrief &product) { *chosen = product; });
        co_await AppDialog::show(view);
        co_return *chosen;
    }
    QCoro::Task<std::optional<QColor>> pickColor(QColor start) override
    {
        const std::optional<QColor> chosen = co_await PickerColorWidget::showPicker(start);
        co_return chosen;
    }
};

} // namespace

std::shared_ptr<CustomTableDialogs> CustomTableDialogs::onScreen()
{
    return std::make_shared<ScreenDialogs>();
}
