#include "order_listing.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "dataservices/sales_order_data_service.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <exception>

QCoro::Task<ApiResponse<QList<SalesOrderMainDTO>>> OrderListing::query(SalesOrderQC query)
{
    try {
        SalesOrderDataService service;
        co_return co_await service.querySalesOrdersAsync(query);
    } catch (const std::exception &error) {
        co_return ApiResponse<QList<SalesOrderMainDTO>>::failure(QString::fromUtf8(error.what()));
    }
}

int OrderListing::indexOf(const QList<SalesOrderMainDTO> &orders, const QString &id)
{
    for (int i = 0; !id.isEmpty() && i < orders.size(); ++i)
        if (orders.at(i).clientOrderMainID.value_or(QString()) == id)
            return i;
    return 9999;
}

qreal OrderListing::dateFieldWidth()
{
    if (ScreenUnits::instance()->isMobile())
        return 96;
    return qMax<qreal>(130, ScreenUnits::w(130));
}

void OrderListing::paintRowFrame(QPainter &painter, const QStyleOptionViewItem &option, bool selected)
{
    const QRect row = option.rect;
    if (selected)
        painter.fillRect(row, AppColorStyle::backgroundHighlight());
    painter.setPen(AppColorStyle::line());
    painter.drawLine(row.bottomLeft(), row.bottomRight());
    QFont font = option.font;
    // Scaled like the column heads, so a wide window's rows stay as readable.
    font.setPixelSize(qMax(14, qRound(ScreenUnits::sp(14))));
    painter.setFont(font);
    painter.setPen(AppColorStyle::onBackground());
}
