/*
 * Builds one dish card from top to bottom in its constructor; a picture or name that is not given
 * falls back to a default.
 */
#include "edit_food.h"

#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

EditFood::EditFood(std::optional<QString> picture, std::optional<QString> name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editFood"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the border and background do not spread to the labels
    // inside. A QWidget subclass paints them only with WA_StyledBackground set.
    setStyleSheet(QStringLiteral(
                      "#editFood { background: white; border: 1px solid %1; border-radius: 12px; }")
                      .arg(cssColour(AppColorStyle::line())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *frame = new QLabel;
    frame->setObjectName(QStringLiteral("editFoodPicture"));
    frame->setAlignment(Qt::AlignCenter);
    // Pictures are looked up in the flavor's own resource folder; a name with no file there gives
    // a null pixmap and an empty frame.
    const QPixmap image(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                        QLatin1Char('/') + picture.value_or(QString::fromLatin1(defaultPicture)));
    // Keeps the proportions inside 96 by 96: a 400 by 200 picture becomes 96 by 48.
    frame->setPixmap(image.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(frame, 0, Qt::AlignHCenter);
    auto *title = new QLabel(name.value_or(defaultName()));
    title->setObjectName(QStringLiteral("editFoodName"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    AppTextStyle::normalMedium().applyTo(title);
    // Room for two lines and two spare pixels, so a line spacing of 20 gives 42. It is measured
    // after the text style is applied, because it depends on the label's font.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(title);
    auto *price = new QLabel(QStringLiteral("￥2.29 - 20 Bowls"));
    price->setAlignment(Qt::AlignCenter);
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(price);
    column->addWidget(price);
    column->addStretch(1);
    AppButtonSettings edit;
    edit.text = QStringLiteral("Edit dish");
    edit.radius = 8;
    edit.height = 40;
    auto *button = new AppButton(Buttons::thirdly, edit);
    button->setObjectName(QStringLiteral("editDish"));
    column->addWidget(button);
}

QString EditFood::defaultName()
{
    return QStringLiteral("Spicy seasoned\nseafood noodles");
}
