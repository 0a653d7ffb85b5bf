/*
 * Shows a fixed-size box with a header and a list of products, and reports the clicked one through
 * a callback before closing its dialog. List rows and m_products share the same order, so a row
 * number is also the index of its product. The height is worked out once, at construction, from
 * the number of products and the window height.
 */
#include "product_list_view.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr qreal kHeader = 50;
constexpr qreal kRow = 60;
} // namespace

// The extra pixels are the divider and each row's bottom border. If the scaled heights equal the
// design ones, 3 rows want 51 + 3 * 61 = 234; 12 rows want 783, which a window 800 high cuts to
// 720.
int ProductListView::boxHeight(int rows, int windowHeight)
{
    const int wanted = int(ScreenUnits::h(kHeader)) + 1 + rows * (int(ScreenUnits::h(kRow)) + 1);
    return std::min(wanted, int(windowHeight * 0.9));
}

ProductListView::ProductListView(QList<MaterialInfoBrief> products,
                                 std::function<void(const MaterialInfoBrief &)> onChosen, QWidget *parent)
    : QWidget(parent)
    , m_products(std::move(products))
    , m_onChosen(std::move(onChosen))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("productListView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFixedWidth(int(ScreenUnits::w(500)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(int(ScreenUnits::h(kHeader)));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 8, 0);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("desktop.product")), header);
    AppTextStyle::normalMedium().withColor(AppColorStyle::primary()).applyTo(title);
    headerRow->addWidget(title, 1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: #B3B3B3; font-size: 18px;"));
    connect(close, &QToolButton::clicked, this, [this] { DialogHandle::of(this).close(); });
    headerRow->addWidget(close);
    column->addWidget(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E2E2E2;"));
    column->addWidget(divider);

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #E2E2E2; padding-left: 16px; }"));
    for (const MaterialInfoBrief &product : m_products) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside a product name
        // stays as it is. A missing name or code leaves its place empty.
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(product.materialName.value_or(QString()),
                                                                     product.identityCode.value_or(QString())));
        // Must stay equal to the row height in boxHeight(), or the box would no longer fit its
        // rows.
        item->setSizeHint(QSize(0, int(ScreenUnits::h(kRow)) + 1));
        m_list->addItem(item);
    }
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    column->addWidget(m_list, 1);
    const QSize window = ScreenUnits::instance()->windowSize();
    // Counts m_products, because the constructor's own parameter has been moved from.
    setFixedHeight(boxHeight(int(m_products.size()), window.height()));
}

void ProductListView::choose(int row)
{
    // Guards the index below; QListWidget::row() gives -1 for an item it does not hold.
    if (row < 0 || row >= m_products.size())
        return;
    if (m_onChosen)
        m_onChosen(m_products[row]);
    // Closes with true after the callback has run, while the header's cross closes without a
    // value.
    DialogHandle::of(this).close(true);
}
