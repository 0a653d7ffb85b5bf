#include "customer_search_widget.h"

#include "common/logging/log_util.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
namespace customer_search {

// One customer: name above code and mobile; a tap chooses it.
class CustomerRow : public QWidget {
public:
    CustomerRow(const CustomerItem &item, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setMinimumHeight(56);
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        auto *name = new QLabel(item.customerName.value_or(QString()), this);
        name->setObjectName(QStringLiteral("name"));
        TextStyleExtension::highlight(AppTextStyle::normalMedium()).applyTo(name);
        column->addWidget(name);
        QStringList details;
        for (const std::optional<QString> &part : {item.identityCode, item.mobile})
            if (part && !part->isEmpty())
                details.append(*part);
        auto *detail = new QLabel(details.join(QStringLiteral("  ·  ")), this);
        detail->setObjectName(QStringLiteral("detail"));
        AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(detail);
        column->addWidget(detail);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(AppColorStyle::line(), 1));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace customer_search
} // namespace

using namespace customer_search;

CustomerSearchWidget::CustomerSearchWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomerSearchWidget"));
    const QSize window = ScreenUnits::instance()->windowSize();
    setFixedSize(qMin(qRound(ScreenUnits::w(620)), window.width() - 24),
                 qMin(qRound(ScreenUnits::h(600)), window.height() - 60));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 8, 16);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(Texts::lookup(QStringLiteral("search_customer")), this);
    title->setObjectName(QStringLiteral("title"));
    AppTextStyle::largeSemibold().applyTo(title);
    titleRow->addWidget(title, 1);
    auto *close = new LoginIconButton(LoginIcon::close, 22, AppColorStyle::highlight(), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QAbstractButton::clicked, this, [this] { DialogHandle::of(this).close(); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    QPointer<CustomerSearchWidget> self(this);
    GenericTextfieldSettings field;
    field.hintText = Texts::lookup(QStringLiteral("search_customer"));
    field.onSubmitted = [self](const QString &text) {
        if (self)
            GuardedZone::start(self->search(text));
    };
    field.onChanged = field.onSubmitted;
    m_search = new AppInputField(InputFields::text, field, this);
    m_search->setObjectName(QStringLiteral("customerSearchField"));
    column->addWidget(m_search);
    auto *scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(scroller->viewport(), QScroller::LeftMouseButtonGesture);
    auto *inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 0, 8, 0);
    m_list->setSpacing(0);
    m_empty = new QLabel(inner);
    m_empty->setObjectName(QStringLiteral("empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    AppTextStyle::normalRegular().withColor(AppColorStyle::hint()).applyTo(m_empty);
    m_empty->hide();
    m_list->addWidget(m_empty);
    m_list->addStretch(1);
    scroller->setWidget(inner);
    column->addWidget(scroller, 1);
}

CustomerSearchWidget::~CustomerSearchWidget()
{
    *m_alive = false;
}

QCoro::Task<> CustomerSearchWidget::search(QString text)
{
    const LoadGeneration::Ticket ticket = m_searches.next();
    const std::shared_ptr<bool> alive = m_alive;
    QList<CustomerItem> items;
    if (!text.trimmed().isEmpty()) {
        CustomerQuery query;
        query.searchText = text.trimmed();
        // Code and name are searched with the name flag, the mobile with its own.
        query.byCustomeName = true;
        query.byMobile = true;
        CustomerDataService customers;
        const ApiResponse<QList<CustomerBrief>> found = co_await customers.queryCustomers(query);
        if (!found.isSuccess())
            logI(QStringLiteral("customer search failed"), found.message);
        for (const CustomerBrief &brief : found.data.value_or(QList<CustomerBrief>()))
            items.append(CustomerItem::buildBriefToCustomerITem(brief));
    }
    // A slower, older search must not overwrite a newer one.
    if (*alive && m_searches.isCurrent(ticket))
        showRows(items);
}

void CustomerSearchWidget::showRows(const QList<CustomerItem> &items)
{
    for (QWidget *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    QPointer<CustomerSearchWidget> self(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *row = new CustomerRow(items.at(i), [self, item = items.at(i)] {
            if (self)
                GuardedZone::start(self->choose(item));
        }, m_list->parentWidget());
        row->setObjectName(QStringLiteral("customerRow%1").arg(i));
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    m_empty->setText(Texts::lookup(QStringLiteral("no_data_to_operation")));
    m_empty->setVisible(items.isEmpty() && !m_search->text().trimmed().isEmpty());
}

QCoro::Task<> CustomerSearchWidget::choose(CustomerItem item)
{
    if (m_choosing)
        co_return;
    m_choosing = true;
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<CustomerItem> chosen = co_await CustomerSearchController::onItemSelected(std::move(item), {});
    if (!*alive)
        co_return;
    m_choosing = false;
    if (chosen)
        DialogHandle::of(this).close(*chosen);
}

QCoro::Task<std::optional<CustomerItem>> CustomerSearchWidget::show()
{
    auto *dialog = new CustomerSearchWidget;
    const std::any answer = co_await AppDialog::showSystemDialog(dialog, AppColorStyle::backgroundNormal());
    if (const auto *item = std::any_cast<CustomerItem>(&answer))
        co_return *item;
    co_return std::nullopt;
}
