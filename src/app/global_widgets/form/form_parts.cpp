#include "form_parts.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>

namespace FormParts {

QLabel *errorLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    AppTextStyle::normalRegular().withColor(AppColorStyle::error()).applyTo(label);
    label->hide();
    return label;
}

CancelConfirmRow cancelConfirmRow(QWidget *content, const QString &prefix, const QString &confirmName,
                                  std::function<void()> onConfirm)
{
    CancelConfirmRow parts;
    parts.row = new QHBoxLayout;
    parts.row->addStretch();
    parts.cancel = new AppButton(Buttons::secondary,
                                 {.onPressed = [content] { DialogHandle::of(content).close(); },
                                  .text = Texts::lookup(QStringLiteral("cancel")),
                                  .padding = QMargins(24, 0, 24, 0)});
    parts.cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    parts.confirm = new AppButton(Buttons::primary,
                                  {.onPressed = std::move(onConfirm),
                                   .text = Texts::lookup(QStringLiteral("confirm")),
                                   .padding = QMargins(24, 0, 24, 0)});
    parts.confirm->setObjectName(confirmName);
    parts.row->addWidget(parts.cancel);
    parts.row->addWidget(parts.confirm);
    return parts;
}

} // namespace FormParts
