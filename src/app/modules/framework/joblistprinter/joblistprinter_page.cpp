/*
 * Draws the job-list printers as a list beside a detail panel and turns clicks and edits into
 * controller calls. Nothing here changes the state itself: a control calls the controller, and a
 * changed state property or fieldsChanged brings control back through
 * JoblistprinterScreenWidget::refresh. That rebuilds the list, and the panel too when it is shown,
 * by throwing the old rows away and making new ones. Because a rebuild can start inside a signal
 * of a widget it removes, old widgets are deleted late, and the panel skips rebuilds that its own
 * text fields and checkbox cause.
 */
#include "joblistprinter_page.h"

#include "modules/framework/joblistprinter/joblistprinter_controller.h"
#include "modules/framework/login/title_bar.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/input/app_input_field.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Empties the layout but keeps the layout itself for the next rebuild. Widgets go through
// deleteLater because the caller may still be inside a signal of one of them: a click on a row
// selects a printer, and that can rebuild the list before the click handler has returned.
void clearLayout(QLayout *layout)
{
    // takeAt hands the item over, so it must be deleted here. Taking index 0 each time works
    // because the remaining items move up.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout itself, so this frees it after its contents.
        // For a widget it frees only the wrapper, and a stretch has nothing else to free.
        delete item;
    }
}

// Header and rows both build their columns with this, and they line up only while both pass the
// same stretch factors: 2, 1, 1, 2, 1. The row's layout gives the label its parent.
QLabel *cell(const QString &text, int stretch, QHBoxLayout *row)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    row->addWidget(label, stretch);
    return label;
}

// The order matters: the detail panel selects entry 0 for USB and entry 1 for the rest by
// position.
const ExtraPrinterType s_ports[] = {ExtraPrinterType::usb, ExtraPrinterType::network};

QString portLabel(ExtraPrinterType type)
{
    return type == ExtraPrinterType::usb ? QStringLiteral("USB") : QStringLiteral("Network(IP)");
}

} // namespace

// The titles sit outside the scroll area, so they stay in place while the rows scroll. The closing
// rebuild fills the list from the state as it is now, without waiting for a change.
PrintersWidget::PrintersWidget(std::shared_ptr<JoblistprinterController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    // The first entry is spelled out as std::pair to give the braced list its element type; the
    // others convert to it.
    for (const auto &[key, stretch] : {std::pair{"printer.printer_name", 2}, {"printer.pinter_model", 1},
                                       {"printer.printer_port", 1}, {"printer.printer_settings", 2},
                                       {"printer.printer_location", 1}})
        AppTextStyle::normalSemibold().applyTo(
            cell(Texts::lookup(QString::fromLatin1(key)), stretch, headerRow));
    column->addWidget(header);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    rebuild();
}

// Makes every row anew, so the highlight and the captured indexes always match the state of this
// call.
void PrintersWidget::rebuild()
{
    clearLayout(m_rows);
    const JoblistprinterState &state = m_controller->state();
    // A local copy, so the references taken in the loop stay valid whatever happens to the
    // property.
    const QList<PrinterDeviceBrief> printers = state.printers;
    // Count and list are separate properties, each with its own notifier, so a refresh can run
    // when only one of them has changed. Both bounds are needed: a count of 3 with 2 printers
    // gives 2 rows instead of reading past the end.
    for (int i = 0; i < state.printerCount && i < printers.size(); ++i) {
        const PrinterDeviceBrief &printer = printers.at(i);
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("joblistRow"));
        row->setMinimumHeight(44);
        row->setCursor(Qt::PointingHandCursor);
        // The row's own ink: the theme's button rules would colour the cells.
        row->setStyleSheet(QStringLiteral("#joblistRow { background: %1; border: 1px solid #DDDDDD; "
                                          "border-radius: 4px; } #joblistRow QLabel { color: #212121; "
                                          "background: transparent; }")
                               .arg(i == state.selectedIndex ? QStringLiteral("#E3EEF9") : QStringLiteral("white")));
        // The index is captured by value and is the position in the list this row was built from;
        // the next rebuild makes new rows with new indexes.
        QObject::connect(row, &QPushButton::clicked, this, [this, i] { m_controller->selectPrinter(i); });
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 0, 8, 0);
        cell(printer.name.value_or(QString()), 2, line);
        cell(printer.model.value_or(QString()), 1, line);
        cell(printer.port.value_or(QString()), 1, line);
        cell(printer.settings.value_or(QString()), 2, line);
        cell(printer.locationName.value_or(QString()), 1, line);
        // The labels cover the button, so without this they could take the mouse presses and the
        // row would not be clicked.
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_rows->addWidget(row);
    }
    // Takes the spare height, so that a few rows stay at the top instead of spreading out.
    // clearLayout removes it with the rows.
    m_rows->addStretch(1);
}

// Only the empty scroll area is made here; the rows come with the first rebuild, once there is a
// printer to show.
PrinterDetailWidget::PrinterDetailWidget(std::shared_ptr<JoblistprinterController> controller,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("joblistDetail"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(16, 8, 16, 16);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

// Builds the panel from the current record: plain labels when viewing, input controls when
// editing, then the active box and the buttons for that mode.
void PrinterDetailWidget::rebuild()
{
    // An edit runs from the field through the controller to a notifier, then refresh, and arrives
    // here before the controller call has returned. The flag is still set then, so the field keeps
    // its cursor and focus.
    if (m_typing)
        return;
    clearLayout(m_rows);
    // The handlers below hold this bare pointer. The widget's shared pointer keeps the controller
    // alive for as long as the widget lives.
    JoblistprinterController *controller = m_controller.get();
    const JoblistprinterState &state = controller->state();
    const std::optional<PrinterDeviceBrief> current = state.currentPrinter.value();
    // The old rows are already gone, so without a current printer the panel is left empty.
    if (!current)
        return;
    const bool editing = state.isEditing;
    const auto addRow = [this](const QString &labelKey, QWidget *value) {
        auto *label = new QLabel(Texts::lookup(labelKey));
        AppTextStyle::normalSemibold().applyTo(label);
        m_rows->addWidget(label);
        m_rows->addWidget(value);
    };
    // A value the record does not have is shown as an empty label, so the row keeps its place.
    const auto text = [](const std::optional<QString> &value) {
        auto *label = new QLabel(value.value_or(QString()));
        label->setWordWrap(true);
        return label;
    };

    auto *titleRow = new QWidget;
    auto *titleLine = new QHBoxLayout(titleRow);
    titleLine->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("printer.printer_text")));
    AppTextStyle::largeSemibold().applyTo(title);
    titleLine->addWidget(title, 1);
    auto *close = new AppButton(Buttons::secondary, {.onPressed = [controller] { controller->onClosePressed(); },
                                                     .text = QStringLiteral("✕"),
                                                     .radius = 20,
                                                     .width = 40,
                                                     .height = 40});
    close->setObjectName(QStringLiteral("joblistClose"));
    titleLine->addWidget(close);
    m_rows->addWidget(titleRow);

    if (!editing) {
        addRow(QStringLiteral("printer.pinter_model"), text(current->model));
        addRow(QStringLiteral("printer.printer_port"), text(current->port));
        addRow(QStringLiteral("printer.printer_settings"), text(current->settings));
        addRow(QStringLiteral("printer.printer_name"), text(current->name));
        addRow(QStringLiteral("printer.location"), text(current->locationName));
        addRow(QStringLiteral("printer.instruction_set"), text(current->instructionSet));
    } else {
        auto *model = new QComboBox;
        model->addItem(QStringLiteral("Ticket Printer"));
        addRow(QStringLiteral("printer.pinter_model"), model);

        auto *port = new QComboBox;
        port->setObjectName(QStringLiteral("joblistPort"));
        // Each entry carries its enum value as item data, and the handler reads that back instead
        // of relying on the position.
        for (ExtraPrinterType type : s_ports)
            port->addItem(portLabel(type), int(type));
        const bool usb = current->port == PrinterEnums::name(ExtraPrinterType::usb);
        port->setCurrentIndex(usb ? 0 : 1);
        // activated fires only when the user picks an entry, not on setCurrentIndex, so building
        // the panel never reports a port change to the controller.
        QObject::connect(port, &QComboBox::activated, port, [controller, port](int index) {
            controller->printerPortChange(ExtraPrinterType(port->itemData(index).toInt()));
        });
        addRow(QStringLiteral("printer.printer_port"), port);

        // USB and Bluetooth printers are picked from the discovered devices; with another port the
        // settings are typed as text.
        if (usb || current->port == PrinterEnums::name(ExtraPrinterType::bluetooth)) {
            auto *devices = new QComboBox;
            devices->setObjectName(QStringLiteral("joblistDevice"));
            const std::optional<TicketPrinter> chosen = state.chosenDevice.value();
            devices->setPlaceholderText(QStringLiteral("choose printer"));
            // The handler keeps this copy, so the picked index refers to the devices that were put
            // in the box even if the state gets a new list meanwhile.
            const QList<TicketPrinter> discovered = state.discoveredPrinters;
            for (const TicketPrinter &device : discovered)
                devices->addItem(device.deviceName.value_or(QString()));
            // No entry is selected at first, so the placeholder shows unless the loop below finds
            // the chosen device.
            devices->setCurrentIndex(-1);
            // Devices are matched by name alone and the last match wins: with A, B, A listed and A
            // chosen, index 2 is selected. Without a chosen device the loop does not run.
            for (int i = 0; chosen && i < discovered.size(); ++i)
                if (discovered.at(i).deviceName == chosen->deviceName)
                    devices->setCurrentIndex(i);
            QObject::connect(devices, &QComboBox::activated, devices, [controller, discovered](int index) {
                if (index >= 0 && index < discovered.size())
                    controller->chooseDevice(discovered.at(index));
            });
            addRow(QStringLiteral("printer.printer_settings"), devices);
        } else {
            // The text comes from the controller's own settingsText, not from the record, so the
            // field shows what was last typed or set there.
            auto *settings = new AppInputField(
                InputFields::text, {.initialText = controller->settingsText(),
                                    .hintText = QStringLiteral("Enter printer settings(IP, Port, etc.)"),
                                    .onChanged = [this, controller](const QString &value) {
                                        // The flag covers only the call itself. Rebuilds that come
                                        // later, such as one after a new port is picked, are
                                        // carried out as usual.
                                        m_typing = true;
                                        controller->setSettingsText(value);
                                        m_typing = false;
                                    }});
            settings->setObjectName(QStringLiteral("joblistSettings"));
            addRow(QStringLiteral("printer.printer_settings"), settings);
        }
        auto *name = new AppInputField(InputFields::text,
                                       {.initialText = controller->nameText(),
                                        .hintText = QStringLiteral("Enter printer name"),
                                        .onChanged = [this, controller](const QString &value) {
                                            // Same guard as for the settings text: a rebuild now
                                            // would replace the field after each typed character.
                                            m_typing = true;
                                            controller->setNameText(value);
                                            m_typing = false;
                                        }});
        name->setObjectName(QStringLiteral("joblistName"));
        addRow(QStringLiteral("printer.printer_name"), name);

        auto *location = new QComboBox;
        location->setObjectName(QStringLiteral("joblistLocation"));
        for (const JoblistprinterController::Choice &choice : controller->locationChoices())
            location->addItem(choice.label, choice.value);
        // The record holds the location's code, and the box shows its label. A code that is not
        // among the choices gives -1, which leaves the box without a selection.
        location->setCurrentIndex(location->findData(current->location.value_or(QString())));
        QObject::connect(location, &QComboBox::activated, location, [controller, location](int index) {
            controller->locationChanged(location->itemData(index).toString());
        });
        addRow(QStringLiteral("printer.location"), location);

        auto *instruction = new QComboBox;
        for (const QString &set : controller->instructionSets())
            instruction->addItem(set);
        addRow(QStringLiteral("printer.instruction_set"), instruction);
    }
    auto *active = new QCheckBox(QStringLiteral(" active"));
    active->setObjectName(QStringLiteral("joblistActive"));
    // Set before toggled is connected, because that signal also fires on changes made by code and
    // would report the stored value as an edit.
    active->setChecked(current->active);
    active->setEnabled(editing);
    // The box already shows its new state, so the panel need not be rebuilt for it; the list still
    // is.
    QObject::connect(active, &QCheckBox::toggled, active, [this, controller](bool on) {
        m_typing = true;
        controller->setActive(on);
        m_typing = false;
    });
    m_rows->addWidget(active);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 8, 0, 0);
    // The key serves twice, as the text to look up and as part of the object name: "delete" gives
    // "joblist_delete". The lambda captures by reference and may be used only inside this
    // function.
    const auto button = [&](const char *key, std::function<void()> pressed) {
        auto *made = new AppButton(Buttons::primary, {.onPressed = std::move(pressed),
                                                      .text = Texts::lookup(QString::fromLatin1(key)),
                                                      .radius = 8});
        made->setObjectName(QStringLiteral("joblist_") + QLatin1String(key));
        buttonRow->addWidget(made);
    };
    if (!editing) {
        // The returned task is dropped on purpose here and for test and save: a QCoro coroutine
        // starts at once and runs on without its task object.
        button("delete", [controller] { controller->onDeletePressed(); });
        button("test", [controller] { controller->onTestPressed(); });
        button("update", [controller] { controller->onUpdatePressed(); });
    } else {
        button("save", [controller] { controller->onSavePressed(); });
        button("cancel", [controller] { controller->onCancelPressed(); });
    }
    m_rows->addWidget(buttons);
    m_rows->addStretch(1);
}

// Joins list and panel and subscribes to the state. The panel has a fixed width, and the list
// takes what is left.
JoblistprinterScreenWidget::JoblistprinterScreenWidget(std::shared_ptr<JoblistprinterController> controller,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list = new PrintersWidget(m_controller);
    row->addWidget(m_list, 1);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    row->addWidget(line);
    m_detail = new PrinterDetailWidget(m_controller);
    m_detail->setFixedWidth(380);
    row->addWidget(m_detail);
    JoblistprinterState &state = m_controller->state();
    const auto changed = [this] { refresh(); };
    // A notifier stops reporting when its object is destroyed, so each must be kept in
    // m_notifiers. That member is declared after m_controller and is therefore destroyed first,
    // while the properties still exist. printerBackup is not watched, since nothing drawn here
    // reads it.
    m_notifiers.push_back(state.printers.addNotifier(changed));
    m_notifiers.push_back(state.printerCount.addNotifier(changed));
    m_notifiers.push_back(state.selectedIndex.addNotifier(changed));
    m_notifiers.push_back(state.isEditing.addNotifier(changed));
    m_notifiers.push_back(state.currentPrinter.addNotifier(changed));
    m_notifiers.push_back(state.discoveredPrinters.addNotifier(changed));
    m_notifiers.push_back(state.chosenDevice.addNotifier(changed));
    // The two texts are plain strings of the controller, not properties, so a new value reaches
    // the fields only through this signal.
    connect(m_controller.get(), &JoblistprinterController::fieldsChanged, this, &JoblistprinterScreenWidget::refresh);
    refresh();
}

// Runs once per changed property, so one user action may bring several full rebuilds in a row;
// keep the rebuilds cheap and free of side effects.
void JoblistprinterScreenWidget::refresh()
{
    m_list->rebuild();
    const std::optional<PrinterDeviceBrief> current = m_controller->state().currentPrinter.value();
    // A record with the id "9999" counts as nothing to show, just as no record does. The hidden
    // panel keeps its old rows until it is shown and rebuilt.
    const bool shown = current && current->deviceId != QStringLiteral("9999");
    m_detail->setVisible(shown);
    if (shown)
        m_detail->rebuild();
}

// Puts the title bar with back and add above the list and panel. The add button's handler holds
// its own share of the controller.
JoblistprinterPage::JoblistprinterPage(std::shared_ptr<JoblistprinterController> controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("JoblistprinterPage"));
    m_body = new JoblistprinterScreenWidget(controller);
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(loginTitleBar(Texts::lookup(QStringLiteral("printer.joblist_title")), [] {
        // The window is looked up at the click, not when the page is built, and without one the
        // click does nothing.
        if (MainWindow *main = MainWindow::primary())
            main->navigator()->back();
    }), 1);
    auto *add = new AppButton(Buttons::action, {.onPressed = [controller] { controller->onAddPressed(); },
                                                .text = QStringLiteral("+"),
                                                .radius = 8,
                                                .width = 56,
                                                .height = 48});
    add->setObjectName(QStringLiteral("joblistAdd"));
    barRow->addWidget(add);
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(m_body, frame, this));
}
