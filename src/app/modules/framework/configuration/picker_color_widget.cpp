/*
 * Builds a small colour dialog and suspends the calling coroutine until it is answered, and
 * separately maps a stored weight number to a font weight.
 */
#include "picker_color_widget.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/configuration/widgets/color_picker.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QVBoxLayout>

int PickerColorWidget::fromWeightInt(int weight)
{
    // There is no invalid input: 0, 2 or a negative number all give 900.
    return weight == 1 ? 600 : 900;
}

QCoro::Task<std::optional<QColor>> PickerColorWidget::showPicker(QColor start)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("colorDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(QStringLiteral("Pick a color!"), content);
    AppTextStyle::largeMedium().applyTo(title);
    column->addWidget(title);
    auto *picker = new ColorPicker(start, content);
    column->addWidget(picker, 0, Qt::AlignHCenter);
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.radius = 10;
    ok.height = 44;
    // The button sits in the same widget tree as content and picker, so the captured pointers
    // serve as long as it can be pressed. The colour is read at the press, not when the dialog
    // opens, and is passed as a QColor, the type showFor is asked for below.
    ok.onPressed = [content, picker] { DialogHandle::of(content).close(picker->color()); };
    auto *okButton = new AppButton(Buttons::primary, ok, content);
    okButton->setObjectName(QStringLiteral("ok"));
    column->addWidget(okButton);
    const std::optional<QColor> chosen = co_await AppDialog::showFor<QColor>(content);
    co_return chosen;
}
