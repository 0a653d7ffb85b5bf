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
    rule->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    // Down the whole row beside it, not just one text line.
    if (vertical)
        rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::WindowText, AppColorStyle::line());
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
