#include "cash_declaration_parts.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace CashDeclarationParts {

QFrame *line(QWidget *parent, bool vertical)
{
    auto *rule = new QFrame(parent);
    // A filled strip: a drawn VLine keeps to one text line's height.
    if (vertical) {
        rule->setFixedWidth(1);
        rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        rule->setFixedHeight(1);
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, AppColorStyle::line());
    rule->setPalette(palette);
    return rule;
}

AppButton *button(Buttons kind, const char *key, std::function<void()> onPressed, QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.padding = QMargins(20, 0, 20, 0);
    settings.onPressed = std::move(onPressed);
    auto *made = new AppButton(kind, settings, parent);
    made->setObjectName(QString::fromLatin1(key));
    return made;
}

QHBoxLayout *buttonRow(std::initializer_list<AppButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    for (AppButton *each : buttons)
        row->addWidget(each);
    return row;
}

QLabel *valueRow(QBoxLayout *column, const QString &caption, const char *name, QWidget *parent,
                 const QColor &captionColour)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    TextStyle style = AppTextStyle::normalRegular();
    if (captionColour.isValid())
        style = style.withColor(captionColour);
    style.applyTo(label);
    auto *value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style.applyTo(value);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(value);
    column->addLayout(row);
    return value;
}

} // namespace CashDeclarationParts
