/*
 * Builds the widgets with one look and with object names taken from the caller's key or name. Each
 * is created under the parent passed in, so Qt's parent ownership frees it. Both kinds of button
 * come from one helper and differ in height, padding and where their text comes from.
 */
#include "configuration_parts.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>

#include <optional>

QComboBox *ConfigurationParts::choiceBox(const char *name, const QList<ConfigurationChoice> &items,
                                         const QString &current, std::function<void(const QString &)> chosen,
                                         QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const ConfigurationChoice &item : items)
        box->addItem(item.label, item.value);
    // findData gives -1 for a value not in the list, and the first entry is then shown. That
    // fallback does not call chosen, so the caller's stored value stays different from the one
    // shown until the user picks.
    box->setCurrentIndex(qMax(0, box->findData(current)));
    box->setFixedHeight(44);
    // activated fires for a user's choice only, not for setCurrentIndex, so building a box never
    // calls back.
    QObject::connect(box, &QComboBox::activated, box,
                     [box, chosen = std::move(chosen)](int index) { chosen(box->itemData(index).toString()); });
    return box;
}

QLabel *ConfigurationParts::subTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppTextStyle::smallSemibold().applyTo(label);
    label->setStyleSheet(QStringLiteral("border: none;"));
    return label;
}

QFrame *ConfigurationParts::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    return line;
}

namespace {

AppButton *partButton(Buttons kind, const QString &text, const char *name, std::function<void()> pressed,
                      QWidget *parent, qreal height, std::optional<QMargins> padding)
{
    AppButtonSettings settings;
    settings.text = text;
    settings.radius = 8;
    settings.height = height;
    // Without a padding the settings keep their own default, as the footer buttons do.
    if (padding)
        settings.padding = *padding;
    settings.onPressed = std::move(pressed);
    auto *button = new AppButton(kind, settings, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

AppButton *ConfigurationParts::button(Buttons kind, const QString &text, const char *name, std::function<void()> pressed,
                                      QWidget *parent)
{
    return partButton(kind, text, name, std::move(pressed), parent, 40, QMargins(16, 0, 16, 0));
}

AppButton *ConfigurationParts::footerButton(Buttons kind, const char *key, std::function<void()> pressed,
                                            QWidget *parent)
{
    return partButton(kind, Texts::lookup(key), key, std::move(pressed), parent, 44, std::nullopt);
}
