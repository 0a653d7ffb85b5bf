/*
 * Gives the paid or unpaid mark in two forms, a label widget and a drawing for a given rectangle,
 * which share their word and colour through text() and colour().
 */
#include "state_badge.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "utils/text_tables.h"

#include <QPainter>

SalesStateBadge::SalesStateBadge(bool paid, QWidget *parent)
    : QLabel(text(paid), parent)
{
    setObjectName(QStringLiteral("stateBadge"));
    setAlignment(Qt::AlignCenter);
    setContentsMargins(8, 2, 8, 2);
    AppTextStyle::miniMedium().withColor(Qt::white).applyTo(this);
    setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }").arg(colour(paid).name()));
    // Maximum makes the size hint the upper limit, so a layout cannot stretch the badge across its
    // row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString SalesStateBadge::text(bool paid)
{
    return Texts::lookup(paid ? QStringLiteral("paid") : QStringLiteral("unpaid"));
}

QColor SalesStateBadge::colour(bool paid)
{
    return paid ? AppColorStyle::accentSuccess() : AppColorStyle::accentWarning();
}

void SalesStateBadge::paint(QPainter &painter, const QRect &area, bool paid)
{
    painter.save();
    QFont font = painter.font();
    // Scaled as the rows' text is, so a wide window's badge stays readable.
    font.setPixelSize(qMax(12, qRound(ScreenUnits::sp(12))));
    painter.setFont(font);
    const QString label = text(paid);
    // The extras equal the label's margins, 8 on either side and 2 above and below: a word 30 wide
    // gives a box 46 wide. The font must be set on the painter first, as the metrics come from it.
    const int width = painter.fontMetrics().horizontalAdvance(label) + 16;
    const int height = painter.fontMetrics().height() + 4;
    const QRect box(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(paid));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}
