#include "widgets/settings_frame.h"

#include "enums/vendor_logo.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace payment {

SettingsFrame settingsFrame(const QString &objectName, Vendor vendor, int minimumWidth)
{
    auto *content = new QWidget;
    content->setObjectName(objectName);
    content->setMinimumWidth(minimumWidth);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Settings"), content);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    auto *logo = new QLabel(content);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(vendorLogoPath(vendor));
    if (!picture.isNull())
        logo->setPixmap(picture.scaledToHeight(80, Qt::SmoothTransformation));
    logo->setMinimumHeight(80);
    layout->addWidget(logo);
    return {content, layout};
}

} // namespace payment
