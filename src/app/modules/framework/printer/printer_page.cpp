#include "printer_page.h"

#include "modules/framework/login/title_bar.h"
#include "modules/framework/printer/printer_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/input/app_input_field.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct KindChoice {
    const char *label;
    const char *name;
    ExtraPrinterType type;
};

// The choices as the shop sees them; Bluetooth is reached only by a stored printer.
const KindChoice s_kinds[] = {
    {"USB", "usb", ExtraPrinterType::usb},
    {"Network(IP)", "network", ExtraPrinterType::network},
    {"BUILD-IN", "buildin", ExtraPrinterType::buildin},
};

bool checkedEntry(const TicketPrinter &entry, const TicketPrinter &chosen)
{
    return (entry.typePrinter == ExtraPrinterType::usb && entry.deviceName == chosen.deviceName) ||
           (entry.vendorId && entry.vendorId == chosen.vendorId) ||
           (entry.address && entry.address == chosen.address);
}

} // namespace

PrintScreenWidget::PrintScreenWidget(std::shared_ptr<PrinterController> controller,
                                     std::function<void(std::any)> close, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("PrintScreenWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *column = new QWidget;
    column->setMaximumWidth(600);
    outer->addWidget(column);
    auto *rows = new QVBoxLayout(column);
    rows->setSpacing(12);

    auto *kindLabel = new QLabel(Texts::lookup(QStringLiteral("type_printer_device")));
    AppTextStyle::normalMedium().applyTo(kindLabel);
    rows->addWidget(kindLabel);
    auto *kindRow = new QHBoxLayout;
    for (const KindChoice &kind : s_kinds) {
        auto *button = new AppButton(Buttons::secondary,
                                     {.onPressed =
                                          [this, type = kind.type] {
                                              m_controller->changePrinterType(type);
                                          },
                                      .text = QString::fromLatin1(kind.label),
                                      .radius = 8});
        button->setObjectName(QStringLiteral("printerType_") + QLatin1String(kind.name));
        button->setProperty("printerType", int(kind.type));
        m_kinds << button;
        kindRow->addWidget(button);
    }
    rows->addLayout(kindRow);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentRows = new QVBoxLayout(content);
    contentRows->setContentsMargins(0, 0, 0, 0);
    m_deviceList = new QWidget;
    m_deviceList->setObjectName(QStringLiteral("printerDevices"));
    m_deviceRows = new QVBoxLayout(m_deviceList);
    m_deviceRows->setContentsMargins(0, 0, 0, 0);
    contentRows->addWidget(m_deviceList);

    m_networkFields = new QWidget;
    auto *fieldRows = new QVBoxLayout(m_networkFields);
    fieldRows->setContentsMargins(0, 0, 0, 0);
    auto *addressLabel = new QLabel(Texts::lookup(QStringLiteral("ip_address")));
    fieldRows->addWidget(addressLabel);
    m_address = new AppInputField(InputFields::number,
                                  {.initialText = m_controller->ipAddress(),
                                   .hintText = Texts::lookup(QStringLiteral("ip_address")),
                                   .onChanged = [this](const QString &text) {
                                       if (!m_filling)
                                           m_controller->setIpAddress(text);
                                   }});
    m_address->setObjectName(QStringLiteral("printerAddress"));
    fieldRows->addWidget(m_address);
    fieldRows->addWidget(new QLabel(QStringLiteral("Port")));
    m_port = new AppInputField(InputFields::number,
                               {.initialText = m_controller->portText(),
                                .hintText = QStringLiteral("Port"),
                                .onChanged = [this](const QString &text) {
                                    if (!m_filling)
                                        m_controller->setPort(text);
                                }});
    m_port->setObjectName(QStringLiteral("printerPort"));
    fieldRows->addWidget(m_port);
    contentRows->addWidget(m_networkFields);

    m_test = new AppButton(Buttons::action,
                           {.onPressed =
                                [this] {
                                    if (m_controller->state().printerType == ExtraPrinterType::network &&
                                        !m_address->text().isEmpty())
                                        m_controller->setIpAddress(m_address->text());
                                    m_controller->printReceiveTest();
                                },
                            .text = Texts::lookup(QStringLiteral("print_test_ticket")),
                            .radius = 8});
    m_test->setObjectName(QStringLiteral("printTestTicket"));
    contentRows->addWidget(m_test);
    contentRows->addStretch(1);
    scroll->setWidget(content);
    rows->addWidget(scroll, 1);

    auto *ok = new AppButton(Buttons::primary,
                             {.onPressed =
                                  [this] {
                                      const QPointer<PrintScreenWidget> self(this);
                                      [](QPointer<PrintScreenWidget> self,
                                         std::shared_ptr<PrinterController> controller)
                                          -> QCoro::Task<> {
                                          const std::optional<TicketPrinter> chosen =
                                              co_await controller->confirm();
                                          if (self)
                                              self->m_close(chosen ? std::any(*chosen) : std::any());
                                      }(self, m_controller);
                                  },
                              .text = Texts::lookup(QStringLiteral("ok")),
                              .radius = 8});
    ok->setObjectName(QStringLiteral("printerOk"));
    rows->addWidget(ok);

    PrinterState &state = m_controller->state();
    const auto changed = [this] { rebuild(); };
    m_notifiers.push_back(state.printerType.addNotifier(changed));
    m_notifiers.push_back(state.devices.addNotifier(changed));
    m_notifiers.push_back(state.isSelected.addNotifier(changed));
    m_notifiers.push_back(state.deviceCount.addNotifier(changed));
    connect(m_controller.get(), &PrinterController::selectionChanged, this, &PrintScreenWidget::rebuild);
    rebuild();
}

void PrintScreenWidget::rebuild()
{
    const ExtraPrinterType type = m_controller->state().printerType;
    for (AppButton *button : std::as_const(m_kinds)) {
        const bool chosen = button->property("printerType").toInt() == int(type);
        button->setBackgroundColor(chosen ? AppColorStyle::primary() : QColor(Qt::white));
        button->setTextStyle(AppTextStyle::normalSemibold().withColor(chosen ? QColor(Qt::white)
                                                                              : AppColorStyle::primary()));
    }
    showFields();
    rebuildDevices();
}

void PrintScreenWidget::showFields()
{
    const ExtraPrinterType type = m_controller->state().printerType;
    m_networkFields->setVisible(type == ExtraPrinterType::network);
    m_test->setVisible(type == ExtraPrinterType::network || type == ExtraPrinterType::buildin);
    // The controller may have filled the fields (a stored printer); a
    // cleared port field stays empty while it counts as 9100.
    m_filling = true;
    if (m_address->text() != m_controller->ipAddress())
        m_address->edit()->setText(m_controller->ipAddress());
    if (m_port->text() != m_controller->portText() &&
        !(m_port->text().isEmpty() && m_controller->portText() == QLatin1String("9100")))
        m_port->edit()->setText(m_controller->portText());
    m_filling = false;
}

void PrintScreenWidget::rebuildDevices()
{
    while (QLayoutItem *item = m_deviceRows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const PrinterState &state = m_controller->state();
    const ExtraPrinterType type = state.printerType;
    const bool shown = state.deviceCount != 0 && type != ExtraPrinterType::network &&
                       type != ExtraPrinterType::buildin;
    m_deviceList->setVisible(shown);
    if (!shown)
        return;
    const std::optional<TicketPrinter> &chosen = m_controller->selectedPrinter();
    for (const TicketPrinter &device : state.devices.value()) {
        const bool current = chosen && chosen->deviceName == device.deviceName;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("printerDevice"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(current ? QStringLiteral("#printerDevice { background: #E3EEF9; border-radius: 8px; }")
                                   : QString());
        auto *line = new QHBoxLayout(row);
        const bool checked = state.isSelected && chosen && checkedEntry(device, *chosen);
        auto *name = new AppButton(Buttons::thirdly,
                                   {.onPressed = [this, device] { m_controller->selectDevice(device); },
                                    .text = (checked ? QStringLiteral("✔ ") : QString()) +
                                            device.deviceName.value_or(QString()),
                                    .radius = 8});
        name->setObjectName(QStringLiteral("printerDeviceName"));
        line->addWidget(name, 1);
        auto *test = new AppButton(current ? Buttons::action : Buttons::actionDisabled,
                                   {.onPressed = current ? std::function<void()>([this] {
                                                     m_controller->printReceiveTest();
                                                 })
                                                         : std::function<void()>(),
                                    .text = Texts::lookup(QStringLiteral("print_test_ticket")),
                                    .radius = 8});
        test->setObjectName(QStringLiteral("printerDeviceTest"));
        line->addWidget(test);
        m_deviceRows->addWidget(row);
    }
}

PrinterPage::PrinterPage(std::shared_ptr<PrinterController> controller, PrinterArgs args,
                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("PrinterPage"));
    m_body = new PrintScreenWidget(m_controller, [this](std::any result) { leave(std::move(result)); });
    QivScaffoldSettings frame;
    frame.appBar = loginTitleBar(Texts::lookup(QStringLiteral("printer")), [this] { leave({}); });
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(m_body, frame, this));
    m_controller->initState(args.defaultPrinter);
}

void PrinterPage::leave(std::any result)
{
    if (MainWindow *main = MainWindow::primary())
        main->navigator()->removePage(this, std::move(result));
}
