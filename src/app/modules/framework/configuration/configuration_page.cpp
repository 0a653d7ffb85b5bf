/*
 * Builds the configuration screen from the controller's state and texts. Edits go straight from
 * the widgets into the controller; the page keeps no copy of them. When something changes which
 * widgets are needed, the whole scroll body is discarded and built again, so whatever must survive
 * a rebuild has to be stored in the controller first. Rebuilds are requested by the controller's
 * refreshed signal, by some of the checkboxes and by a resize that crosses a layout limit, and
 * they run later from the event loop. The app bar and the OK button share one path that saves and
 * then removes the page.
 */
#include "configuration_page.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/responsive.h"
#include "core/theme/app_styles.h"
#include "data/services/page_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/picker_color_widget.h"
#include "modules/framework/configuration/widgets/configuration_parts.h"
#include "modules/framework/configuration/widgets/device_sections.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/text_tables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A bordered box with its title above the content.
QFrame *group(const char *titleKey, QVBoxLayout *&content, QWidget *parent)
{
    // Returns the box for the caller to place, and hands its column back through content for the
    // caller to fill. The title key doubles as the object name used in the style sheet selector,
    // so it must not contain a dot, which a selector would read as the start of a class name.
    auto *box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(titleKey));
    // Selecting by name keeps the border on this box. A plain QFrame rule would also frame the
    // labels inside, because QLabel derives from QFrame.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 6px; }")
                           .arg(QString::fromLatin1(titleKey), AppColorStyle::line().name()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 14);
    column->setSpacing(8);
    auto *title = new QLabel(Texts::lookup(titleKey), box);
    QFont font = AppTextStyle::normalRegular().font();
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(AppColorStyle::hint().name()));
    column->addWidget(title);
    content = column;
    return box;
}

// The text is only the starting value; later edits reach the controller through changed. The
// caller decides where the returned field is placed.
AppInputField *field(const char *name, InputFields kind, const QString &text, std::function<void(const QString &)> changed,
                     QWidget *parent, const QString &hint = {}, const QString &suffix = {})
{
    GenericTextfieldSettings settings;
    settings.initialText = text;
    settings.hintText = hint;
    settings.suffixText = suffix;
    settings.onChanged = std::move(changed);
    auto *input = new AppInputField(kind, settings, parent);
    input->setObjectName(QString::fromLatin1(name));
    // focusField finds the line edit by this name, so the "Edit" ending must be the same in both
    // places.
    input->edit()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    return input;
}

QCheckBox *toggle(const char *key, bool on, std::function<void(bool)> changed, QWidget *parent)
{
    auto *box = new QCheckBox(Texts::lookup(key), parent);
    box->setObjectName(QString::fromLatin1(key));
    // Set before the signal is connected, so building a ticked box does not call changed.
    // Otherwise a box whose handler schedules a rebuild would trigger another one each time it is
    // built.
    box->setChecked(on);
    AppTextStyle::normalRegular().applyTo(box);
    box->setStyleSheet(QStringLiteral("border: none;"));
    // The box is also the connection's context, so the handler goes away with it when the body is
    // replaced.
    QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
    return box;
}

using ConfigurationParts::button;

// A label's translation with ":", then the value.
QWidget *infoRow(const char *key, const QString &value, QWidget *parent)
{
    // The key names the widgets as well: "machine_id" gives "machine_idRow" for the row and
    // "machine_idValue" for the value label.
    auto *row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(key) + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(Texts::lookup(key) + QLatin1Char(':'), row);
    AppTextStyle::normalMedium().applyTo(label);
    auto *shown = new QLabel(value, row);
    shown->setObjectName(QString::fromLatin1(key) + QStringLiteral("Value"));
    AppTextStyle::normalRegular().applyTo(shown);
    shown->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(shown, 1);
    return row;
}

// Adding the content to the layout moves it under wrap, whatever parent it was created with. The
// left margin of 28 sets it visibly below the checkbox it depends on.
QWidget *indented(QWidget *content, QWidget *parent)
{
    auto *wrap = new QWidget(parent);
    auto *layout = new QHBoxLayout(wrap);
    layout->setContentsMargins(28, 0, 0, 0);
    layout->addWidget(content);
    return wrap;
}

} // namespace

// The scroll area must exist before the first rebuild, which reads its scroll bar. That first
// build is called directly, so the page has its content when the constructor returns; later ones
// go through scheduleRebuild.
ConfigurationPage::ConfigurationPage(std::shared_ptr<ConfigurationController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("configurationPage"));
    // Touching this screen does not restart the idle lock.
    setProperty(PageService::updateTimerProperty, false);
    m_controller->setScreenContext(this);
    // The bar's callback holds a guarded pointer, so a call after the page is gone does nothing.
    QPointer<ConfigurationPage> self(this);
    QWidget *bar = TakingsPageFrame::appBar(Texts::lookup("configuration"), [self] {
        if (self)
            self->saveAndClose();
    });
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("configurationScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);
    TakingsPageFrame::install(this, bar, body);

    connect(m_controller.get(), &ConfigurationController::refreshed, this, &ConfigurationPage::scheduleRebuild);
    connect(m_controller.get(), &ConfigurationController::focusField, this, &ConfigurationPage::focusField);
    rebuild();
}

// Does nothing before the state is ready or while an earlier save is running, so a double press
// saves once. The page closes only when save returns true; otherwise it stays open and can be
// saved again.
void ConfigurationPage::saveAndClose()
{
    ConfigurationController *c = m_controller.get();
    if (!c->state.ready || m_saving)
        return;
    m_saving = true;
    QPointer<ConfigurationPage> self(this);
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the lambda object, which is destroyed
    // when this function returns. The shared pointer also keeps the controller alive until the
    // save has finished.
    auto run = [](QPointer<ConfigurationPage> self, std::shared_ptr<ConfigurationController> c) -> QCoro::Task<> {
        const bool saved = co_await c->save();
        // The page may have been deleted during the save, so it is checked before any member is
        // used.
        if (!self)
            co_return;
        self->m_saving = false;
        if (!saved)
            co_return;
        Navigator *navigator = TakingsPageFrame::navigatorOf(self);
        if (navigator)
            navigator->removePage(self, {});
    };
    GuardedZone::start(run(self, m_controller));
}

// Compares with the layout that was last built, not with the previous size. Going from 1100 to
// 1050 wide rebuilds nothing for the width limit; going from 1010 to 990 does.
void ConfigurationPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (Responsive::isMobile(this) != m_builtMobile || isNarrow() != m_builtNarrow)
        scheduleRebuild();
}

// The limit is exclusive: a page 999 wide is narrow, one 1000 wide is not.
bool ConfigurationPage::isNarrow() const
{
    return width() < 1000;
}

// Merges requests: however many arrive before the timer fires, one rebuild runs. The delay also
// lets a widget's signal handler return before its own body is replaced. With the page as the
// timer's context, nothing runs after the page is deleted.
void ConfigurationPage::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a request made during it is scheduled and not swallowed.
        m_rebuildPending = false;
        rebuild();
    });
}

void ConfigurationPage::rebuild()
{
    // Read before the body is taken out, because the scroll range depends on the widget inside.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget passes ownership to this function, so the old body has to be deleted here. It is
    // deleted later, not at once, since one of its widgets may still be handling an event. On the
    // first build there is nothing to take.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(buildBody());
    // The scroll bar limits the value to its range, so a body that has become shorter ends up at
    // its bottom.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// The name must be one that was passed to field(). A field that is not built at the moment, such
// as the lock minutes while auto lock is off, is not found and the call does nothing.
void ConfigurationPage::focusField(const QString &field)
{
    if (auto *edit = findChild<QLineEdit *>(field + QStringLiteral("Edit"))) {
        m_scroll->ensureWidgetVisible(edit);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

// Creates the whole body from the current state and returns it without a parent; rebuild hands it
// to the scroll area. Handlers that finish at once use the plain controller pointer, as the page
// holds the controller. The nested coroutines receive the shared pointer as a parameter, which
// keeps the controller alive until they end.
QWidget *ConfigurationPage::buildBody()
{
    ConfigurationController *c = m_controller.get();
    const ConfigurationState &s = c->state;
    const bool mobile = Responsive::isMobile(this);
    // Both layout flags are recorded here for resizeEvent, so they always describe the body being
    // built.
    m_builtMobile = mobile;
    m_builtNarrow = isNarrow();
    std::shared_ptr<ConfigurationController> held = m_controller;

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("configurationBody"));
    // Without this the widget would not paint the window colour set in its palette below.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, AppColorStyle::backgroundNormal());
    body->setPalette(palette);
    auto *page = new QVBoxLayout(body);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(14);

    // Input area: terminal settings and connectors.
    auto *input = new QWidget(body);
    auto *inputColumn = new QVBoxLayout(input);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(14);

    QVBoxLayout *terminal = nullptr;
    inputColumn->addWidget(group("terminal_settings", terminal, input));
    // The server address and the merchant can be edited only when the screen was opened from the
    // login.
    if (s.fromLogin) {
        auto *serverRow = new QWidget(input);
        auto *serverLayout = new QHBoxLayout(serverRow);
        serverLayout->setContentsMargins(0, 0, 0, 0);
        // The full width on a phone, the test buttons under it.
        auto *address = field(ConfigurationFields::serverAddress, InputFields::text, c->texts.serverAddress,
                              [c](const QString &text) { c->texts.serverAddress = text; }, input,
                              Texts::lookup("server_ip_hint"));
        if (!mobile)
            serverLayout->addWidget(address, 1);
        // The order matters: setSettingValue has to complete before verifyRemoteConnect starts.
        serverLayout->addWidget(button(Buttons::primary, Texts::lookup("connect"), "connect", [held] {
            auto run = [](std::shared_ptr<ConfigurationController> c) -> QCoro::Task<> {
                co_await c->setSettingValue();
                co_await c->verifyRemoteConnect();
            };
            GuardedZone::start(run(held));
        }, serverRow));
        auto *change = new QToolButton(serverRow);
        change->setObjectName(QStringLiteral("defaultServerAddress"));
        change->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        change->setIconSize(QSize(22, 22));
        change->setAutoRaise(true);
        connect(change, &QToolButton::clicked, this, [c] { c->useDefaultServerAddress(); });
        serverLayout->addWidget(change);
        if (mobile)
            serverLayout->addStretch(1);
        terminal->addWidget(ConfigurationParts::subTitle(Texts::lookup("server_ip_label"), input));
        // On a phone the address goes into the box directly, above the row, which then holds just
        // the two buttons.
        if (mobile)
            terminal->addWidget(address);
        terminal->addWidget(serverRow);
        terminal->addWidget(ConfigurationParts::divider(input));
        terminal->addWidget(ConfigurationParts::subTitle(Texts::lookup("merchant_label"), input));
        terminal->addWidget(field(ConfigurationFields::merchant, InputFields::text, c->texts.merchant,
                                  [c](const QString &text) { c->texts.merchant = text; }, input));
    }
    terminal->addWidget(infoRow("branch_label", s.deptName, input));
    terminal->addWidget(infoRow("machine_id", s.machineId, input));
    if (!s.bindChannelNames.isEmpty())
        terminal->addWidget(infoRow("sales_channels", s.bindChannelNames, input));
    // Two conditions: the terminal acts as a server node and an address is available. An empty
    // address leaves the row out instead of showing a label without a value.
    if (const QString node = c->serverNodeRowAddress(); s.asServerNode && !node.isEmpty())
        terminal->addWidget(infoRow("server_node", node, input));
    if (s.connectToServerNode)
        terminal->addWidget(infoRow("connect_to", s.serverNodeAddress, input));
    // Only a saved node has the identity its clients pair with.
    if (c->storedSetting().asServerNode.value_or(false)) {
        auto *pairingRow = new QHBoxLayout;
        pairingRow->addWidget(button(Buttons::secondary, Texts::lookup("node_pairing_code"), "nodePairing", [held] {
            GuardedZone::start(held->showNodePairing());
        }, input));
        pairingRow->addStretch(1);
        terminal->addLayout(pairingRow);
    }
    if (s.fromLogin) {
        auto *registerRow = new QHBoxLayout;
        // As with the connect button, setSettingValue completes before the registration page
        // opens.
        registerRow->addWidget(button(Buttons::primary, Texts::lookup("register_device"), "registerDevice", [held] {
            auto run = [](std::shared_ptr<ConfigurationController> c) -> QCoro::Task<> {
                co_await c->setSettingValue();
                co_await c->showRegisterPage();
            };
            GuardedZone::start(run(held));
        }, input));
        registerRow->addStretch(1);
        terminal->addLayout(registerRow);
    }
    // The payment rows are the counterpart of the login rows: they appear only when the screen was
    // not opened from the login. They get the compact form on a phone and on a narrow page.
    if (!s.fromLogin)
        DeviceSections::addPaymentRows(terminal, held, mobile || m_builtNarrow, input);

    QVBoxLayout *connectors = nullptr;
    inputColumn->addWidget(group("connectors", connectors, input));
    // The job list printer and its automatic printing are not offered on a phone.
    if (!mobile) {
        connectors->addWidget(ConfigurationParts::subTitle(Texts::lookup("joblist_printer_label"), input));
        auto *jobRow = new QWidget(input);
        auto *jobLayout = new QHBoxLayout(jobRow);
        jobLayout->setContentsMargins(0, 0, 0, 0);
        jobLayout->addWidget(button(Buttons::secondary, Texts::lookup("printer_settings_button"), "jobListPrinter",
                                    [held] { GuardedZone::start(held->jobListPrinterSetting()); }, jobRow));
        // No other widget depends on this value, so the handler stores it without a rebuild.
        jobLayout->addWidget(toggle("auto_print_job_list", s.autoPrintJobList,
                                    [c](bool on) { c->state.autoPrintJobList = on; }, jobRow));
        jobLayout->addStretch(1);
        connectors->addWidget(jobRow);
    }
    connectors->addWidget(ConfigurationParts::subTitle(Texts::lookup("ticket_printer_label"), input));
    auto *printerRow = new QWidget(input);
    auto *printerLayout = new QHBoxLayout(printerRow);
    printerLayout->setContentsMargins(0, 0, 0, 0);
    // Filled only by the printer screen.
    auto *printerName = new QLabel(c->texts.ticketPrinterName, printerRow);
    printerName->setObjectName(QStringLiteral("ticketPrinterName"));
    printerName->setMinimumHeight(40);
    // The ignored width keeps a long printer name from widening the row; the label takes whatever
    // space the button and checkbox leave.
    printerName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    printerName->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 0 10px; color: %2; }")
                                   .arg(AppColorStyle::line().name(), AppColorStyle::hint().name()));
    AppTextStyle::normalRegular().applyTo(printerName);
    printerLayout->addWidget(printerName, 1);
    printerLayout->addWidget(button(Buttons::primary, Texts::lookup("select"), "selectPrinter",
                                    [held] { GuardedZone::start(held->selectPrinter()); }, printerRow));
    // Created once and placed in one of two spots below: in the printer row, or under it on a
    // phone or a page less than 1000 wide.
    auto *invoice = toggle("auto_print_invoice", s.autoPrintTicket, [c](bool on) { c->state.autoPrintTicket = on; },
                           input);
    // Beside the printer only where the row leaves the name room.
    const bool invoiceBeside = !mobile && !m_builtNarrow;
    if (invoiceBeside)
        printerLayout->addWidget(invoice);
    connectors->addWidget(printerRow);
    if (!invoiceBeside)
        connectors->addWidget(invoice);
    auto *modes = new QWidget(input);
    // The cast gives both branches of the conditional a common type, since neither layout pointer
    // converts to the other.
    QBoxLayout *modeLayout = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout(modes)) : new QHBoxLayout(modes);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    auto *modeGroup = new QButtonGroup(modes);
    const std::pair<const char *, PrintTicketMode> modeKeys[] = {{"command_print_mode", PrintTicketMode::command},
                                                                 {"graphic_print_mode", PrintTicketMode::graphic}};
    for (const auto &[key, mode] : modeKeys) {
        auto *radio = new QRadioButton(Texts::lookup(key), modes);
        radio->setObjectName(QString::fromLatin1(key));
        // Checked before the signal is connected, so building the buttons does not write to the
        // state.
        radio->setChecked(s.printMode == mode);
        AppTextStyle::normalRegular().applyTo(radio);
        modeGroup->addButton(radio);
        const PrintTicketMode chosen = mode;
        connect(radio, &QRadioButton::toggled, radio, [c, chosen](bool on) {
            // A change of mode fires toggled on both buttons. Going from command to graphic, the
            // command button reports false and the graphic one true; only the one switched on may
            // store its mode.
            if (on)
                c->state.printMode = chosen;
        });
        modeLayout->addWidget(radio);
    }
    modeLayout->addStretch(1);
    connectors->addWidget(modes);
    DeviceSections::addDisplayRow(connectors, held, mobile || m_builtNarrow, input);
    DeviceSections::addPluginRow(connectors, held, input);
    const std::optional<AccInformationSetting> &account = configXService().accSettings;
    // Both the account settings and the flag inside them can be missing, and either gap counts as
    // CCTV being disabled.
    if (!s.fromLogin && account && account->cctvEnabled.value_or(false)) {
        connectors->addWidget(ConfigurationParts::subTitle(Texts::lookup("cctv_id"), input));
        auto *cctvRow = new QHBoxLayout;
        // The text is read while building, so a changed id shows up only after the next rebuild.
        auto *shown = new QLabel(c->cctvIdShown(), input);
        shown->setObjectName(QStringLiteral("cctvIdShown"));
        shown->setMinimumHeight(40);
        shown->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 0 10px; }")
                                 .arg(AppColorStyle::line().name()));
        cctvRow->addWidget(shown, 1);
        cctvRow->addWidget(button(Buttons::primary, Texts::lookup("cctv_settings"), "cctvSettings",
                                  [held] { GuardedZone::start(held->cctvSettings()); }, input));
        connectors->addLayout(cctvRow);
    }
    inputColumn->addStretch(1);

    // Function options.
    QVBoxLayout *options = nullptr;
    QFrame *optionsBox = group("function_options", options, body);
    // Used by the checkboxes that show or hide something beneath them. Each handler stores the new
    // value first, because the rebuild reads the state to decide what to create.
    auto scheduled = [this] { scheduleRebuild(); };
    options->addWidget(toggle("auto_lock_enabled", s.lockScreenTimeEnable, [c, scheduled](bool on) {
        c->state.lockScreenTimeEnable = on;
        scheduled();
    }, optionsBox));
    // The field exists only while the option is on, but its text lives in the controller.
    // Switching the option off and on again therefore brings the typed minutes back.
    if (s.lockScreenTimeEnable)
        options->addWidget(indented(field(ConfigurationFields::lockScreenTime, InputFields::number, c->texts.lockScreenTime,
                                          [c](const QString &text) { c->texts.lockScreenTime = text; }, optionsBox, {},
                                          Texts::lookup("minutes")),
                                    optionsBox));
    options->addWidget(toggle("auto_print_enabled", s.lockPrintTimeEnable, [c, scheduled](bool on) {
        c->state.lockPrintTimeEnable = on;
        scheduled();
    }, optionsBox));
    if (s.lockPrintTimeEnable)
        options->addWidget(indented(field(ConfigurationFields::lockPrintTime, InputFields::number, c->texts.lockPrintTime,
                                          [c](const QString &text) { c->texts.lockPrintTime = text; }, optionsBox, {},
                                          Texts::lookup("seconds")),
                                    optionsBox));
    options->addWidget(toggle("enable_landscape_invoice", s.landscapeInvoiceEnable,
                              [c](bool on) { c->state.landscapeInvoiceEnable = on; }, optionsBox));
    options->addWidget(toggle("enable_closing_cash_in", s.closingCashInEnable, [c, scheduled](bool on) {
        c->state.closingCashInEnable = on;
        scheduled();
    }, optionsBox));
    // Unlike the minutes and seconds above, the typed amount goes through a controller method and
    // is not written directly into the texts. The currency symbol is shown as the suffix.
    if (s.closingCashInEnable)
        options->addWidget(indented(field(ConfigurationFields::closingCashInAmount, InputFields::number,
                                          c->texts.closingCashInAmount,
                                          [c](const QString &text) { c->setClosingCashInText(text); }, optionsBox,
                                          Texts::lookup("closing_cash_in_default_amount"),
                                          ConfigurationController::closingCashInSymbol()),
                                    optionsBox));
    options->addWidget(toggle("enable_warning_sounds", s.warningSoundsEnable,
                              [c](bool on) { c->state.warningSoundsEnable = on; }, optionsBox));
    if (!mobile) {
        options->addWidget(toggle("desktop.custom_menu_enable", s.customMenuEnable, [c, scheduled](bool on) {
            c->state.customMenuEnable = on;
            scheduled();
        }, optionsBox));
        if (s.customMenuEnable) {
            options->addWidget(button(Buttons::primary, Texts::lookup("desktop.edit_menu"), "editMenu",
                                      [held] { GuardedZone::start(held->toCustomMenuEditPage()); }, optionsBox));
            options->addWidget(ConfigurationParts::subTitle(Texts::lookup("desktop.desktop_selection"), optionsBox));
            // With no desktop or just one, the box is given an empty id; from two on it is given
            // the stored one.
            const QString shown = s.desktopItems.size() <= 1 ? QString() : s.customMenuDesktopId;
            options->addWidget(ConfigurationParts::choiceBox("customMenuDesktop", s.desktopItems, shown,
                                       [c](const QString &id) { c->state.customMenuDesktopId = id; }, optionsBox));
        }
    }

    // Product buttons.
    QFrame *productBox = nullptr;
    // Stays null on a phone or when opened from the login, so the layout code below has to check
    // it before adding it.
    if (!mobile && !s.fromLogin) {
        QVBoxLayout *product = nullptr;
        productBox = group("product_button_settings", product, body);
        product->addWidget(ConfigurationParts::subTitle(Texts::lookup("font_size"), productBox));
        product->addWidget(ConfigurationParts::choiceBox("fontSize", s.fontSizeOptions, s.homeProductFontSize,
                                   [c](const QString &key) { c->setHomeProductFontSize(key); }, productBox));
        product->addWidget(ConfigurationParts::subTitle(Texts::lookup("font_weight"), productBox));
        product->addWidget(ConfigurationParts::choiceBox("fontWeight", s.fontWeightOptions, s.homeProductFontWeight,
                                   [c](const QString &key) { c->setHomeProductFontWeight(key); }, productBox));
        product->addWidget(ConfigurationParts::subTitle(Texts::lookup("quality_of_items_display_in_each_row"), productBox));
        QList<ConfigurationChoice> perRow;
        for (const char *n : {"5", "6", "7", "8"})
            perRow.push_back({QString::fromLatin1(n), QString::fromLatin1(n)});
        // The stored number is turned into text to match the choice ids: 6 becomes "6". A picked
        // id is turned back into a number before it is stored.
        product->addWidget(ConfigurationParts::choiceBox("productNumber", perRow, QString::number(s.homeProductNumber),
                                   [c](const QString &n) { c->setHomeProductNumber(n.toLongLong()); }, productBox));
        product->addWidget(ConfigurationParts::subTitle(Texts::lookup("desktop.background_color"), productBox));
        auto *swatch = new QPushButton(productBox);
        swatch->setObjectName(QStringLiteral("productBackground"));
        swatch->setFixedHeight(36);
        const QColor bg = s.homeProductBackground;
        // rgb() leaves out the alpha value, so a half transparent white counts as white too. White
        // gets the line colour as its border to stay visible on a light page; other colours are
        // framed in their own opaque shade.
        const bool white = bg.rgb() == QColor(Qt::white).rgb();
        swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 4px; border: 1px solid %2; }")
                                  .arg(bg.name(QColor::HexArgb), white ? AppColorStyle::line().name() : bg.name()));
        connect(swatch, &QPushButton::clicked, this, [held] {
            auto run = [](std::shared_ptr<ConfigurationController> c) -> QCoro::Task<> {
                // The colour is read when the button is clicked, so the picker starts from the
                // current state and not from the value at build time.
                const QColor start = c->state.homeProductBackground;
                const std::optional<QColor> picked = co_await PickerColorWidget::showPicker(start);
                // Closing the picker without a choice gives no colour, and the stored one is kept.
                if (picked)
                    c->setHomeProductBackground(*picked);
            };
            GuardedZone::start(run(held));
        });
        product->addWidget(swatch);
    }

    // Others: theme, cache, version.
    QVBoxLayout *others = nullptr;
    QFrame *othersBox = group("others", others, body);
    others->addWidget(ConfigurationParts::subTitle(Texts::lookup("theme"), othersBox));
    auto *themes = new QWidget(othersBox);
    auto *themeLayout = new QGridLayout(themes);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const QString &key : ConfigurationController::themeList()) {
        const QString label = Texts::lookup(key);
        // The current theme is recognised by its translated label, because themeName is compared
        // with that and not with the key. The button is made without a handler; its click is
        // connected below.
        auto *b = button(label == s.themeName ? Buttons::primary : Buttons::secondary, label, "theme", {}, themes);
        b->setObjectName(QStringLiteral("theme_") + key);
        b->setProperty("selected", label == s.themeName);
        // The key is captured by value, as the loop variable is gone by the time of a click.
        connect(b, &QAbstractButton::clicked, this, [c, key] { c->changeTheme(key); });
        // Two themes to a row: the third one, index 2, lands in row 1, column 0.
        themeLayout->addWidget(b, index / 2, index % 2);
        ++index;
    }
    others->addWidget(themes);
    // Offered only when the screen was opened from the login and the state allows a local cache.
    if (s.fromLogin && s.allowLocalCache) {
        others->addWidget(ConfigurationParts::subTitle(Texts::lookup("cache"), othersBox));
        // Ticking the box only starts the question; a refusal leaves the state false, and the
        // refresh brings the box back in line with it.
        others->addWidget(toggle("clear_local_cache", s.clearLocalCache, [held](bool on) { GuardedZone::start(held->setClearLocalCache(on)); },
                                 othersBox));
    }
    if (!s.fromLogin)
        DeviceSections::addSupportRows(others, held, othersBox);
    others->addWidget(DeviceSections::versionRow(s.hasNewVersion, othersBox));

    // The row: input area and, on a desktop, the right column.
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // On a desktop the input area gets two thirds of the stretch and the right column one third;
    // on a phone it has the row to itself.
    row->addWidget(input, 2);
    if (!mobile) {
        auto *right = new QVBoxLayout;
        right->setSpacing(14);
        right->addWidget(optionsBox);
        if (productBox)
            right->addWidget(productBox);
        right->addWidget(othersBox);
        right->addStretch(1);
        row->addLayout(right, 1);
    }
    page->addLayout(row);
    // On a phone the remaining boxes follow below the input area. There is no product box here,
    // since it is never built for a phone.
    if (mobile) {
        page->addWidget(optionsBox);
        page->addWidget(othersBox);
    }

    AppButtonSettings okSettings;
    okSettings.text = Texts::lookup("ok");
    okSettings.radius = 8;
    okSettings.height = 44;
    okSettings.width = 220;
    // Matches the check in saveAndClose. It is evaluated while building, so the button becomes
    // usable with the first rebuild after the state is ready.
    okSettings.operateDisabled = !s.ready;
    okSettings.onPressed = [this] { saveAndClose(); };
    auto *ok = new AppButton(Buttons::primary, okSettings, body);
    ok->setObjectName(QStringLiteral("ok"));
    // Each rebuild creates a new button and deletes the old one with its body, so the member has
    // to be set again here.
    m_ok = ok;
    page->addWidget(ok, 0, Qt::AlignHCenter);
    page->addStretch(1);
    return body;
}
