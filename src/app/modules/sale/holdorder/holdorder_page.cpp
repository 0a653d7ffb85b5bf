#include "holdorder_page.h"

#include "core/leave_page.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/holdorder/widgets/hold_order_screen_widget.h"
#include "modules/sale/productselector/widgets/sales_icons.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

HoldorderPage::HoldorderPage(std::shared_ptr<HoldorderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("holdorderPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    QPointer<HoldorderPage> self(this);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("holdorderBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    bar->setMinimumHeight(mobile ? 52 : qRound(ScreenUnits::h(56)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    row->setSpacing(0);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->leave({});
    });
    row->addWidget(back);
    AppButtonSettings recall;
    recall.text = Texts::lookup(QStringLiteral("recall"));
    recall.icon = salesIcon(SalesIcon::doubleLeft, 16, AppColorStyle::onBackground());
    // A finger needs more than the 80 the narrow layout would give a label.
    // A narrow (portrait) window keeps the label whole.
    recall.width = mobile ? 96 : qMax<qreal>(96, ScreenUnits::w(100));
    recall.height = 36;
    recall.radius = 8;
    recall.onPressed = [self] {
        if (self)
            self->recall();
    };
    m_recall = new AppButton(Buttons::action, recall, bar);
    m_recall->setObjectName(QStringLiteral("recall"));
    row->addSpacing(qRound(ScreenUnits::w(8)));
    row->addWidget(m_recall);
    row->addSpacing(qRound(ScreenUnits::w(16)));
    auto *title = new QLabel(Texts::lookup(QStringLiteral("holdorders")), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(title);
    row->addWidget(title, 1);

    m_screen = new HoldOrderScreenWidget(m_controller);
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(m_screen, frame, this));
}

void HoldorderPage::recall()
{
    const std::optional<SalesOrderMainDTO> chosen = m_controller->chosenOrder();
    if (chosen)
        leave(*chosen);
}

void HoldorderPage::leave(std::any result)
{
    leavePage(this, std::move(result));
}
