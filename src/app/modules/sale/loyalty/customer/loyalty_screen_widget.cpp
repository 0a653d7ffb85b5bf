/*
 * Builds the loyalty body in one of two layouts and keeps it in step with the controller. Input
 * flows one way: the search field and the tab group call the controller through weak pointers.
 * Changes flow back through property notifiers, which move the tab mark and, on a phone, swap the
 * index and the detail panel. The list column is the same in both layouts, while the detail panel
 * is permanent beside it on a wide screen and built on demand on a phone.
 */
#include "loyalty_screen_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "core/theme/app_styles.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "modules/sale/loyalty/customer/panel_customer_widget.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
namespace loyalty_screen {

// One tab label: the current one in the primary colour over an indicator
// as wide as its text.
class TabLabel : public QAbstractButton {
public:
    TabLabel(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        // Checkable, so that an exclusive button group can keep one tab current; paintEvent draws
        // from that state.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = AppTextStyle::normalMedium().font();
        p.setFont(font);
        p.setPen(isChecked() ? AppColorStyle::primary() : AppColorStyle::highlight());
        // The text gives up the bottom 3 pixels: at height 44 it is centred in rows 0 to 40, and
        // the indicator fills rows 41 and 42.
        p.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
        if (isChecked()) {
            const int width = QFontMetrics(font).horizontalAdvance(text());
            p.fillRect(QRect((this->width() - width) / 2, height() - 3, width, 2), AppColorStyle::primary());
        }
    }
};

} // namespace loyalty_screen
} // namespace

using namespace loyalty_screen;

// The controller must not be null, as buildListColumn reads its tabs and current index straight
// away.
LoyaltyScreenWidget::LoyaltyScreenWidget(std::shared_ptr<LoyaltyController> controller, bool mobile,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_mobile(mobile)
{
    setObjectName(QStringLiteral("LoyaltyScreenWidget"));
    QWidget *list = buildListColumn();
    if (!m_mobile) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        list->setFixedWidth(310);
        row->addWidget(list);
        m_content = new CustomerContentWidget(m_controller, {}, this);
        row->addWidget(m_content, 1);
        return;
    }
    // The list goes in first and so holds index 0, which showMobileContent relies on to return to
    // it.
    m_mobileStack = new QStackedLayout(this);
    m_mobileStack->addWidget(list);
    // The notifier is a member because the subscription lasts only as long as that object; it ends
    // with the widget, so the captured this stays valid.
    m_contentShown = m_controller->state.showCustomerContent.addNotifier([this] { showMobileContent(); });
    // The notifier reports later changes only, so a flag that is already set needs this first
    // call.
    showMobileContent();
}

QWidget *LoyaltyScreenWidget::buildListColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("loyaltyListColumn"));
    // A plain QWidget draws no style sheet border without this attribute. The selector by object
    // name below keeps the border off the child widgets.
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(QStringLiteral("#loyaltyListColumn { border: 1px solid %1; }").arg(cssColour(AppColorStyle::line())));
    auto *layout = new QVBoxLayout(column);
    // One pixel on each side keeps the children from covering the border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    GenericTextfieldSettings field;
    field.hintText = Texts::lookup(QStringLiteral("id_phone_email_name_search"));
    field.icon = loyaltyIcon(LoyaltyIcon::search, 18, AppColorStyle::hint());
    field.borderless = true;
    field.textAlign = Qt::AlignLeft;
    // The handlers hold the controller weakly, so a widget callback does not keep it alive; once
    // it is gone they do nothing.
    const std::weak_ptr<LoyaltyController> weak = m_controller;
    field.onChanged = [weak](const QString &text) {
        if (const auto controller = weak.lock())
            controller->onSearchChanged(text);
    };
    field.onSubmitted = field.onChanged;
    const bool onScreenKeyboard = configXService().customKeyboardEnabled;
    m_search = new AppInputField(onScreenKeyboard ? InputFields::customAlpha : InputFields::text, field, column);
    m_search->setObjectName(QStringLiteral("loyaltySearch"));
    layout->addWidget(m_search);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    m_tabs = new QButtonGroup(column);
    m_tabs->setExclusive(true);
    for (qsizetype i = 0; i < m_controller->tabs.size(); ++i) {
        auto *tab = new TabLabel(m_controller->tabs.at(i), column);
        tab->setObjectName(i == LoyaltyController::customersTab ? QStringLiteral("customersTab")
                                                                : QStringLiteral("membersTab"));
        // The button id is the tab's index, so ids and tabIndex values can be compared and looked
        // up directly.
        m_tabs->addButton(tab, int(i));
        tabRow->addWidget(tab, 1);
    }
    if (QAbstractButton *current = m_tabs->button(m_controller->tabIndex.value()))
        current->setChecked(true);
    // idClicked comes from a click, not from setChecked, so the notifier below can move the mark
    // without starting another fetch. A click on the current tab ends at the comparison and
    // fetches nothing.
    connect(m_tabs, &QButtonGroup::idClicked, this, [weak](int id) {
        const auto controller = weak.lock();
        if (!controller || controller->tabIndex.value() == id)
            return;
        // Set before fetchRefresh is called, so that call already sees the new tab.
        controller->tabIndex = id;
        LoyaltyTasks::startHeld(controller, controller->fetchRefresh(true));
    });
    m_tabChanged = m_controller->tabIndex.addNotifier([this] {
        if (QAbstractButton *current = m_tabs->button(m_controller->tabIndex.value()))
            current->setChecked(true);
    });
    layout->addLayout(tabRow);
    auto *line = new QWidget(column);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColour(AppColorStyle::line())));
    layout->addWidget(line);
    m_panel = new PanelCustomerWidget(m_controller, m_mobile, column);
    layout->addWidget(m_panel, 1);
    return column;
}

// Runs at construction and on each change of showCustomerContent. The detail panel exists only
// while the flag is set, so content() is null on a phone showing the list, and each opening starts
// with a new panel.
void LoyaltyScreenWidget::showMobileContent()
{
    if (!m_mobileStack)
        return;
    if (!m_controller->state.showCustomerContent.value()) {
        m_mobileStack->setCurrentIndex(0);
        if (m_content) {
            m_mobileStack->removeWidget(m_content);
            // Deletion waits for the event loop, so a handler inside the panel that cleared the
            // flag can still return. Clearing the pointer makes the next opening build a new one.
            m_content->deleteLater();
            m_content = nullptr;
        }
        return;
    }
    if (!m_content) {
        CustomerContentArgs args;
        args.selectEnable = false;
        m_content = new CustomerContentWidget(m_controller, args, this);
        m_mobileStack->addWidget(m_content);
    }
    m_mobileStack->setCurrentWidget(m_content);
}

void LoyaltyScreenWidget::mousePressEvent(QMouseEvent *event)
{
    // A tap beside the fields puts the keyboard away.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
