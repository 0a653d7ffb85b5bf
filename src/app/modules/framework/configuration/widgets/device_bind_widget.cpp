/*
 * Shows the registration form from the controller's state and writes the user's edits straight
 * back to it, keeping almost nothing itself. The title, scroll area and footer are built once; the
 * body inside the scroll area is thrown away and built anew after the controller's refreshed
 * signal. Since a rebuild loses whatever lives only in the widgets, choices and typed text have to
 * reach the controller as they change. The ok button starts an asynchronous registration, and the
 * dialog may be gone before that ends.
 */
#include "device_bind_widget.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/responsive.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/widgets/configuration_parts.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A switch whose long text wraps beside it.
QWidget *switchRow(const char *name, const QString &text, bool on, std::function<void(bool)> changed, QWidget *parent)
{
    // The label carries the text because a check box does not wrap its own. The state is set
    // before the signal is connected, so building the row does not report a change.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox(row);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
    auto *label = new QLabel(text, row);
    label->setWordWrap(true);
    AppTextStyle::normalRegular().applyTo(label);
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

DeviceBindWidget::DeviceBindWidget(ConfigurationController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("deviceBindWidget"));
    // The dialog's window is the cashier window.
    if (!Responsive::isMobile(MainWindow::primary()))
        setMinimumWidth(520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(Texts::lookup("register_device"), this);
    AppTextStyle::largeMedium().applyTo(title);
    column->addWidget(title);
    column->addWidget(ConfigurationParts::divider(this));
    // The body scrolls where the window is too short for it.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deviceBindScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This widget and its layout stay for the dialog's life; rebuild replaces only what the layout
    // holds.
    m_body = new QWidget(scroll);
    new QVBoxLayout(m_body);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
    column->addWidget(ConfigurationParts::divider(this));

    auto *footer = new QHBoxLayout;
    // A QPointer turns null when the dialog is destroyed, so the footer callbacks can tell whether
    // there is still something to close.
    QPointer<DeviceBindWidget> self(this);
    auto *cancelButton = ConfigurationParts::footerButton(Buttons::secondary, "cancel", [self] {
        if (self)
            DialogHandle::of(self).close();
    }, this);
    ConfigurationController *c = m_controller;
    auto *okButton = ConfigurationParts::footerButton(Buttons::primary, "ok", [self, c] {
        // The coroutine takes its values as parameters, which are copied into its frame. Captures
        // would live in the lambda object, which is gone once this handler returns, while the
        // coroutine may still be waiting.
        auto run = [](QPointer<DeviceBindWidget> self, ConfigurationController *c) -> QCoro::Task<> {
            const bool done = co_await c->registerDevice();
            // A failed registration leaves the dialog open for another try. The pointer is tested
            // after the wait, as the user may have cancelled meanwhile. Success closes with true,
            // whereas cancel closes without a value.
            if (done && self)
                DialogHandle::of(self).close(true);
        };
        GuardedZone::start(run(self, c));
    }, this);
    footer->addWidget(cancelButton, 1);
    footer->addWidget(okButton, 1);
    column->addLayout(footer);

    // Several signals before the event loop runs again lead to one rebuild: the first sets the
    // flag and queues the timer, the others return. The delay also lets a handler of a body widget
    // finish before that widget is replaced.
    connect(m_controller, &ConfigurationController::refreshed, this, [this] {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before rebuilding, so that a signal sent during the rebuild queues another
            // one instead of being lost.
            m_pending = false;
            rebuild();
        });
    });
    rebuild();
}

void DeviceBindWidget::rebuild()
{
    ConfigurationController *c = m_controller;
    const ConfigurationState &s = c->state;
    const bool mobile = Responsive::isMobile(MainWindow::primary());
    const int perRow = mobile ? 1 : 3;
    QLayout *outer = m_body->layout();
    // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
    // released here. deleteLater leaves the old widget alive until control is back in the event
    // loop.
    while (QLayoutItem *item = outer->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto *content = new QWidget(m_body);
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);

    // A department goes through an asynchronous controller call, while the machine below is a
    // plain assignment that causes no rebuild by itself. The callbacks capture the controller and
    // read its state when they run, not as it was when the box was built.
    QComboBox *dept = ConfigurationParts::choiceBox("department", s.deptItems, s.selectedDeptCode, [c](const QString &code) {
        GuardedZone::start(c->chooseDepartment(code));
    }, content);
    QComboBox *machine = ConfigurationParts::choiceBox("machine", s.machineItems, s.machineId,
                                                       [c](const QString &id) { c->state.machineId = id; }, content);
    // Side by side on a desktop, one under the other on a phone.
    auto *choices = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (const auto &[key, box] : {std::pair<const char *, QComboBox *>{"branch_label", dept}, {"machine_id", machine}}) {
        auto *part = new QVBoxLayout;
        part->addWidget(ConfigurationParts::subTitle(Texts::lookup(key), content));
        part->addWidget(box);
        choices->addLayout(part, 1);
    }
    column->addLayout(choices);

    column->addWidget(ConfigurationParts::subTitle(Texts::lookup("selecting_sales_channels"), content));
    if (s.salesChannels.isEmpty()) {
        auto *hint = new QLabel(Texts::lookup("choose_list"), content);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::hint().name()));
        column->addWidget(hint);
    }
    auto *channels = new QGridLayout;
    int index = 0;
    for (const ConfigurationChoice &option : s.salesChannels) {
        auto *box = new QCheckBox(option.label, content);
        box->setObjectName(QStringLiteral("channel_") + option.value);
        box->setChecked(s.selectedChannels.contains(option));
        // The whole selection is made anew from the options. With A, B, C offered and A and C
        // chosen, ticking B gives A, B, C and not A, C, B. A selected entry that is no longer
        // offered drops out at the next toggle.
        connect(box, &QCheckBox::toggled, box, [c, option](bool on) {
            QList<ConfigurationChoice> chosen;
            // Kept in the options' order.
            for (const ConfigurationChoice &o : c->state.salesChannels)
                if (o == option ? on : c->state.selectedChannels.contains(o))
                    chosen.push_back(o);
            c->state.selectedChannels = chosen;
        });
        // With three per row, index 4 lands in row 1, column 1; on a phone it lands in row 4,
        // column 0.
        channels->addWidget(box, index / perRow, index % perRow);
        ++index;
    }
    column->addLayout(channels);

    // The switch only tells the controller. The address and port rows depend on the state read at
    // build time, so they come or go with the next rebuild.
    column->addWidget(switchRow("asServerNode", Texts::lookup("register_as_server_node"), s.asServerNode,
                                [c](bool on) { c->setAsServerNode(on); }, content));
    if (s.asServerNode) {
        auto *rows = new QGridLayout;
        rows->addWidget(new QLabel(Texts::lookup("machine_ip") + QStringLiteral(": "), content), 0, 0);
        // A detected address is shown as plain text and cannot be edited; otherwise the user types
        // it.
        if (s.ipDetected) {
            rows->addWidget(new QLabel(s.machineIP, content), 0, 1);
        } else {
            GenericTextfieldSettings ip;
            // Each edit is stored in the controller's texts and read back here, so typed text
            // survives a rebuild. The port field below works the same way.
            ip.initialText = c->texts.machineIP;
            ip.onChanged = [c](const QString &text) { c->texts.machineIP = text; };
            auto *field = new AppInputField(InputFields::number, ip, content);
            field->edit()->setObjectName(QStringLiteral("machineIPEdit"));
            rows->addWidget(field, 0, 1);
        }
        rows->addWidget(new QLabel(Texts::lookup("port") + QStringLiteral(": "), content), 1, 0);
        GenericTextfieldSettings port;
        port.initialText = c->texts.machinePort;
        port.onChanged = [c](const QString &text) { c->texts.machinePort = text; };
        auto *portField = new AppInputField(InputFields::number, port, content);
        portField->edit()->setObjectName(QStringLiteral("machinePortEdit"));
        rows->addWidget(portField, 1, 1);
        column->addLayout(rows);
    }
    column->addWidget(switchRow("connectToServerNode", Texts::lookup("connect_to_server_node"), s.connectToServerNode,
                                [c](bool on) { c->setConnectToServerNode(on); }, content));
    if (s.connectToServerNode) {
        auto *row = new QWidget(content);
        // The cast gives both branches of the conditional one type, since the two layout classes
        // are siblings under QBoxLayout.
        QBoxLayout *layout = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout(row)) : new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(Texts::lookup("server_node") + QLatin1Char(':'), row));
        auto *pick = new QWidget(row);
        auto *pickLayout = new QHBoxLayout(pick);
        pickLayout->setContentsMargins(0, 0, 0, 0);
        QComboBox *nodes = ConfigurationParts::choiceBox("serverNode", s.serverNodeItems, s.serverNodeDeviceId,
                                                         [c](const QString &id) { c->state.serverNodeDeviceId = id; }, pick);
        auto *again = new QToolButton(pick);
        again->setObjectName(QStringLiteral("refreshServerNodes"));
        again->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        again->setAutoRaise(true);
        // The list is loaded again by the controller; new entries reach the box above through a
        // rebuild, not through this handler.
        connect(again, &QToolButton::clicked, again, [c] { GuardedZone::start(c->refreshServerNode()); });
        pickLayout->addWidget(nodes, 1);
        pickLayout->addWidget(again);
        layout->addWidget(pick, 1);
        column->addWidget(row);

        // The node's text is a credential: obscured, and never filled back in.
        auto *pairingRow = new QHBoxLayout;
        pairingRow->addWidget(new QLabel(Texts::lookup("node_pairing_code") + QStringLiteral(": "), content));
        // No initial text is set, unlike the address and port, so the field is empty after each
        // rebuild. The rebuild itself does not clear what was typed before: that stays in the
        // controller's texts until the next edit.
        GenericTextfieldSettings pairing;
        pairing.onChanged = [c](const QString &text) { c->texts.nodePairingCode = text; };
        auto *pairingField = new AppInputField(InputFields::password, pairing, content);
        // The outer field and the line edit inside it carry different names, so each can be found
        // on its own.
        pairingField->setObjectName(QString::fromLatin1(ConfigurationFields::nodePairingCode));
        pairingField->edit()->setObjectName(QStringLiteral("nodePairingCodeEdit"));
        pairingRow->addWidget(pairingField, 1);
        column->addLayout(pairingRow);
        // The line appears only when the controller returns a pin, which is put into the
        // translated text.
        if (const QString pin = c->pairedPin(); !pin.isEmpty()) {
            auto *paired = new QLabel(Texts::lookup(QStringLiteral("node_paired"), {{QStringLiteral("pin"), pin}}),
                                      content);
            paired->setObjectName(QStringLiteral("nodePaired"));
            paired->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::hint().name()));
            column->addWidget(paired);
        }
    }
}
