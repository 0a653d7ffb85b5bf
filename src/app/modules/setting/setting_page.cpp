/*
 * Builds the settings screen, with a menu of entries beside a products panel, and keeps the menu's
 * highlight in step with the controller. A tap on an entry calls changeList() with that entry's
 * index. The changed selectedIndex fires the notifier, and showSelection() restyles the entries.
 * The products panel takes no part in this and stays the same whichever entry is chosen.
 * listModel() fills m_entries, so the view has to be built before showSelection() first runs.
 */
#include "setting_page.h"

#include "modules/framework/login/title_bar.h"
#include "modules/setting/setting_controller.h"
#include "modules/setting/widgets/manage_categories_tab.h"
#include "modules/setting/widgets/setting_function_list_module.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct MenuEntry {
    SettingIcons::Kind icon;
    const char *title;
    // May be null, in which case listModel() puts in the line about the flavor.
    const char *subtitle;
};

// Security stands twice, as the mock-up has it.
const MenuEntry s_menu[] = {
    {SettingIcons::Kind::heart, "Appereance", "Dark and Light mode, Font size"},
    {SettingIcons::Kind::travelCase, "Your Restaurant", "Dark and Light mode, Font size"},
    {SettingIcons::Kind::checkCircle, "Products Management", "Manage your product, pricing, etc"},
    {SettingIcons::Kind::alarmClock, "Notifications", "Customize your notifications"},
    {SettingIcons::Kind::openLock, "Security", "Configure Password, PIN, etc"},
    {SettingIcons::Kind::crossedCircle, "About", nullptr},
    {SettingIcons::Kind::openLock, "Security", "Configure Password, PIN, etc"},
};

} // namespace

SettingPage::SettingPage(std::shared_ptr<SettingController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("SettingPage"));
    QivScaffoldSettings frame;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    frame.resizeToAvoidBottomInset = false;
    frameTitledPage(this, QStringLiteral("Settings"), _buildView(), frame);
    // The notifier runs only on later changes, so showSelection() is also called once by hand.
    // With the controller's default of 2 that marks "Products Management". The lambda holds this,
    // which is fine only while m_selection is a member and goes when the page does.
    m_selection = m_controller->selectedIndex.addNotifier([this] { showSelection(); });
    showSelection();
}

QWidget *SettingPage::_buildView()
{
    auto *view = new QWidget;
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretches 2 and 5 split the width: of 1400 pixels the menu gets about 400 and the
    // products 1000, as long as minimum sizes allow it.
    row->addWidget(listModel(), 2);
    auto *products = new QWidget;
    products->setObjectName(QStringLiteral("settingProducts"));
    products->setAttribute(Qt::WA_StyledBackground);
    products->setStyleSheet(QStringLiteral("#settingProducts { background: white; }"));
    auto *column = new QVBoxLayout(products);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ManageCategoriesTab, 10);
    column->addWidget(submitButtonModel(), 2);
    row->addWidget(products, 5);
    return view;
}

QWidget *SettingPage::listModel()
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("settingMenu"));
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(4);
    const QString about =
        QStringLiteral("Find out more about ") + FlavorService::flavor() + QStringLiteral(" POS");
    for (int index = 0; index < int(std::size(s_menu)); ++index) {
        const MenuEntry &entry = s_menu[index];
        // The position in s_menu is the entry's identity, not its title: the two "Security" rows
        // are 4 and 6, and a tap on one leaves the other unmarked. The callback shares ownership
        // of the controller, so it does not depend on the page's own pointer.
        auto *item = new SettingFunctionListModule(
            entry.icon, QString::fromLatin1(entry.title),
            entry.subtitle ? QString::fromLatin1(entry.subtitle) : about,
            [controller = m_controller, index] { controller->changeList(index); });
        item->setProperty("entryIndex", index);
        m_entries.append(item);
        column->addWidget(item);
    }
    // Takes up the spare height, so the entries stay together at the top.
    column->addStretch(1);
    return menu;
}

QWidget *SettingPage::submitButtonModel()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 8, 24, 16);
    row->setSpacing(16);
    AppButtonSettings discard;
    discard.text = QStringLiteral("Discard Changes");
    discard.radius = 8;
    auto *discardButton = new AppButton(Buttons::secondary, discard);
    discardButton->setObjectName(QStringLiteral("discardChanges"));
    // Equal stretches give both buttons the same width.
    row->addWidget(discardButton, 1, Qt::AlignBottom);
    AppButtonSettings save;
    save.text = QStringLiteral("Save Changes");
    save.radius = 8;
    auto *saveButton = new AppButton(Buttons::primary, save);
    saveButton->setObjectName(QStringLiteral("saveChanges"));
    row->addWidget(saveButton, 1, Qt::AlignBottom);
    return bar;
}

// Goes through all entries, so the one chosen before is cleared in the same pass. An index that
// matches no entry leaves none marked.
void SettingPage::showSelection()
{
    const int selected = m_controller->selectedIndex;
    for (SettingFunctionListModule *entry : std::as_const(m_entries))
        entry->setSelected(entry->property("entryIndex").toInt() == selected);
}
