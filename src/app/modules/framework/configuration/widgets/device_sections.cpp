/*
 * Adds the device rows of the configuration screen to a column the caller owns, reading the
 * controller's state once, at build time. Later changes of state therefore show only when the rows
 * are built again. Button callbacks hold a shared pointer and keep the controller alive as long as
 * the button; the choice boxes capture a plain pointer, so the controller has to outlive them.
 * Most button work is asynchronous and is started through the guarded zone.
 */
#include "device_sections.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/widgets/configuration_parts.h"
#include "modules/upgrade/update_manager.h"
#include "utils/text_tables.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

using ConfigurationParts::button;

namespace {

using Held = std::shared_ptr<ConfigurationController>;

// A choice box with its button beside it, under it on a phone, or the box alone.
QWidget *choiceRow(QComboBox *box, QWidget *action, bool stacked, QWidget *parent)
{
    // Adding the box and button to this layout moves them under the row, whatever parent they were
    // created with, so they go when the row goes. The box takes the spare width when the two stand
    // side by side.
    auto *row = new QWidget(parent);
    QBoxLayout *layout = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    if (action)
        layout->addWidget(action);
    return row;
}

} // namespace

void DeviceSections::addPaymentRows(QBoxLayout *column, const Held &held, bool stacked, QWidget *parent)
{
    ConfigurationController *c = held.get();
    const ConfigurationState &s = c->state;
    column->addWidget(ConfigurationParts::subTitle(Texts::lookup("eftpos_settings"), parent));
    // Choice values are text, so the numeric type is converted to find its entry: type 2 selects
    // the item whose value is "2". The callback hands the text on as it is, and the controller
    // receives a string.
    auto *main = ConfigurationParts::choiceBox("eftPosType", s.eftPosTypeItems, QString::number(s.eftPosType),
                                               [c](const QString &value) { c->chooseEftPosType(value); }, parent);
    // Without settlement support the pointer stays null and choiceRow lays out the box alone. The
    // backup row follows the same rule.
    QWidget *mainButton = nullptr;
    if (s.hasEftPosSettlement)
        mainButton = button(Buttons::primary, Texts::lookup("eftpos_settings"), "eftPosSetting",
                            [held] { GuardedZone::start(held->eftPosSetting()); }, parent);
    column->addWidget(choiceRow(main, mainButton, stacked, parent));

    column->addWidget(ConfigurationParts::subTitle(Texts::lookup("eftpos_backup_settings"), parent));
    auto *backup = ConfigurationParts::choiceBox("eftPosBackupType", s.eftPosBackupTypeItems,
                                                 QString::number(s.eftPosBackupType),
                                                 [c](const QString &value) { c->chooseEftPosBackupType(value); }, parent);
    QWidget *backupButton = nullptr;
    if (s.hasEftPosSettlement)
        backupButton = button(Buttons::primary, Texts::lookup("eftpos_backup_settings"), "eftPosBackupSetting",
                              [held] { GuardedZone::start(held->eftPosBackUpSetting()); }, parent);
    column->addWidget(choiceRow(backup, backupButton, stacked, parent));

    // The QR payment row is for settlement devices only; without support the column ends after the
    // main and backup choices.
    if (!s.hasEftPosSettlement)
        return;
    // The key has no row in the tables: its own text shows.
    const QString qrLabel = Texts::lookup("Wechat Pay/Alipay");
    column->addWidget(ConfigurationParts::subTitle(qrLabel, parent));
    auto *qr = ConfigurationParts::choiceBox("qrPayType", s.qrPayTypeItems, QString::number(s.qrPayType),
                                             [c](const QString &value) { c->chooseQrPayType(value); }, parent);
    // The button needs no null check here, because the return above has already ruled out the case
    // without settlement.
    column->addWidget(choiceRow(qr, button(Buttons::primary, qrLabel, "qrPaySetting",
                                           [held] { GuardedZone::start(held->supaySetting()); }, parent),
                                stacked, parent));
}

void DeviceSections::addDisplayRow(QBoxLayout *column, const Held &held, bool stacked, QWidget *parent)
{
    ConfigurationController *c = held.get();
    const ConfigurationState &s = c->state;
    column->addWidget(ConfigurationParts::subTitle(Texts::lookup("customer_display_id"), parent));
    auto *box = ConfigurationParts::choiceBox("customerDisplay", s.displayItems, s.displayId,
                                              [c](const QString &value) { c->chooseDisplay(value); }, parent);
    // The button offers to hide when the chosen display is the one already shown, or when none is
    // chosen. With display 1 shown and 2 chosen it offers to show. Only the label is decided here:
    // the click calls the same toggle in both cases, and the controller works out what to do from
    // its state at that moment.
    const bool hides = s.displayId == s.shownDisplayId || s.displayId.isEmpty();
    auto *toggle = button(Buttons::primary, Texts::lookup(hides ? "hide_second_screen" : "show_second_screen"),
                          "customerDisplayButton", [held] { GuardedZone::start(held->toggleDisplays()); }, parent);
    column->addWidget(choiceRow(box, toggle, stacked, parent));
}

void DeviceSections::addPluginRow(QBoxLayout *column, const Held &held, QWidget *parent)
{
    column->addWidget(ConfigurationParts::subTitle(Texts::lookup("other"), parent));
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // These two calls run directly in the click handler, unlike the other buttons' work, which
    // goes through the guarded zone. The stretch after them keeps both at the left.
    layout->addWidget(button(Buttons::secondary, Texts::lookup("scale_settings"), "scaleSettings",
                             [held] { held->scaleSettings(); }, row));
    layout->addWidget(button(Buttons::secondary, Texts::lookup("ai_settings"), "aiSettings",
                             [held] { held->recognitionSettings(); }, row));
    layout->addStretch(1);
    column->addWidget(row);
}

void DeviceSections::addSupportRows(QBoxLayout *column, const Held &held, QWidget *parent)
{
    // Each key serves as object name and text key, and the flag selects the upload: true sends the
    // database, false the logs. Another upload would need more than a row here, as the click
    // handler knows only these two.
    const std::pair<const char *, bool> rows[] = {{"push_logs_to_support", false}, {"push_db_to_support", true}};
    for (const auto &[key, database] : rows) {
        auto *upload = new QToolButton(parent);
        upload->setObjectName(QString::fromLatin1(key));
        upload->setText(Texts::lookup(key));
        upload->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowUp));
        upload->setIconSize(QSize(20, 20));
        upload->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        upload->setAutoRaise(true);
        upload->setCursor(Qt::PointingHandCursor);
        // The application's button text colour is for filled buttons.
        AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground()).applyTo(upload);
        // Copied to an ordinary variable because a lambda cannot capture a structured binding
        // before C++20.
        const bool db = database;
        QObject::connect(upload, &QToolButton::clicked, upload, [held, db] {
            GuardedZone::start(db ? held->pushDBToSupport() : held->pushLogToSupport());
        });
        column->addWidget(upload, 0, Qt::AlignLeft);
    }
}

// Returns the row without adding it to a layout, so the caller places it. Whether a newer version
// exists is fixed when the row is built, and a changed answer needs a new row.
QWidget *DeviceSections::versionRow(bool hasNewVersion, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("versionRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto *version = new QLabel(QStringLiteral("V") + configXService().version, row);
    version->setObjectName(QStringLiteral("versionText"));
    AppTextStyle::normalRegular().applyTo(version);
    layout->addWidget(version);
    auto *update = new QToolButton(row);
    update->setObjectName(QStringLiteral("updateVersion"));
    update->setAutoRaise(true);
    update->setCursor(Qt::PointingHandCursor);
    if (hasNewVersion) {
        // The picture comes from the resource folder named after the flavor, so each flavor needs
        // its own new.png there. No text is set in this case, and the icon alone is the button.
        update->setIcon(QIcon(QStringLiteral(":/assets/images/") + FlavorService::flavor() + QStringLiteral("/new.png")));
        update->setIconSize(QSize(50, 50));
    } else {
        update->setText(Texts::lookup("update"));
        update->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
        update->setIconSize(QSize(18, 18));
        update->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        AppTextStyle::normalRegular().withColor(AppColorStyle::primary()).applyTo(update);
    }
    // Without a newer version the cloud's latest is offered all the same.
    const bool force = !hasNewVersion;
    // With a newer version known the check runs with force false, otherwise with true. The flag is
    // captured by value, since the click comes long after this function has returned.
    QObject::connect(update, &QToolButton::clicked, update,
                     [force] { GuardedZone::start(UpdateManager::instance().checkUpdateVersion(force)); });
    layout->addWidget(update);
    return row;
}
