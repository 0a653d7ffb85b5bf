#include "print_controller.h"

#include "core/binding_scope.h"

#include "services/print/html/html_converter.h"
#include "services/print/html/system_print_dialog.h"
#include "services/share/local_share_service.h"

#include <QMarginsF>

namespace {

PrintController::Opener &shareOpener()
{
    static PrintController::Opener opener;
    return opener;
}

QPageLayout layoutOf(QPageSize::PageSizeId size, qreal marginPoints)
{
    return QPageLayout(QPageSize(size), QPageLayout::Portrait,
                       QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints),
                       QPageLayout::Point);
}

constexpr qreal s_twoCm = 72.0 * 2 / 2.54;
constexpr qreal s_oneCm = 72.0 / 2.54;
constexpr qreal s_inch = 72.0;

struct PaperRow {
    qreal width;
    qreal height;
    qreal margin;
    qreal paperWidthIn;
    qreal paperHeightIn;
};

// Sizes in points, then the paper in inches; compared in this order.
const PaperRow s_papers[] = {
    {841.89, 1190.55, s_twoCm, 11.7, 16.54}, {419.53, 595.28, s_twoCm, 5.83, 8.27},
    {297.64, 419.53, s_oneCm, 4.13, 5.83},   {612, 792, s_inch, 8.5, 11},
    {612, 1008, s_inch, 8.5, 14},
};

// These inches, not a standard size near them (Qt still keeps whole points).
QPageSize inches(qreal width, qreal height)
{
    return QPageSize(QSizeF(width, height), QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

// Qt keeps page sizes in whole points, the table in hundredths.
bool nearSize(qreal a, qreal b)
{
    return qAbs(a - b) < 1.0;
}

bool nearMargin(qreal a, qreal b)
{
    return qAbs(a - b) < 0.05;
}

} // namespace

QPageLayout PrintController::a4()
{
    return layoutOf(QPageSize::A4, s_twoCm);
}

QPageLayout PrintController::letter()
{
    return layoutOf(QPageSize::Letter, s_inch);
}

QPageSize PrintController::paperFor(const QPageLayout &format)
{
    const QRectF page = format.fullRect(QPageLayout::Point);
    const QMarginsF margins = format.margins(QPageLayout::Point);
    for (const PaperRow &row : s_papers) {
        if (nearSize(page.width(), row.width) && nearSize(page.height(), row.height) &&
            nearMargin(margins.left(), row.margin) && nearMargin(margins.top(), row.margin) &&
            nearMargin(margins.right(), row.margin) && nearMargin(margins.bottom(), row.margin))
            return inches(row.paperWidthIn, row.paperHeightIn);
    }
    return inches(8.27, 11.7);
}

QCoro::Task<QByteArray> PrintController::documentFor(QString html, QPageLayout format)
{
    const QPageLayout paper(paperFor(format), QPageLayout::Portrait, QMarginsF());
    HtmlConverter converter;
    co_return co_await converter.convertToPDF(html, paper);
}

QCoro::Task<bool> PrintController::print(QByteArray pdf, QPageLayout format)
{
    SystemPrintDialog *dialog = SystemPrintDialog::instance();
    if (!dialog)
        co_return false;
    co_return co_await dialog->print(pdf, format);
}

QCoro::Task<bool> PrintController::share(QByteArray pdf, QString title)
{
    const std::unique_ptr<LocalShareService> service = LocalShareService::openWith(shareOpener());
    const QString fileName = title + QStringLiteral(".pdf");
    co_return co_await service->sharePdf(pdf, fileName, title);
}

void PrintController::setShareOpener(Opener opener)
{
    shareOpener() = std::move(opener);
}

void PrintBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<PrintController>([] { return std::make_shared<PrintController>(); });
}
