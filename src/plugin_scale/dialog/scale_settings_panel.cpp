/*
 * Lays a settings overlay over a window and drives the plug-in from its buttons. Button visibility
 * is derived in one place, refresh(), from the plug-in's connection state and the two current
 * selections; it runs after construction, on a connection change, on a new selection and when a
 * connect or disconnect has finished. The selections reach the plug-in's settings only through
 * save(). The plug-in's operations are coroutines that may outlive the panel, so their follow-up
 * steps hold it through a QPointer.
 */
#include "scale_settings_panel.h"

#include "plugin_scale.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// All parameters are taken by value because they must live in the coroutine frame across the wait.
// The QPointer turns null if the panel is deleted meanwhile, and then done is not called.
QCoro::Task<> runThenRefresh(QPointer<ScaleSettingsPanel> panel, QCoro::Task<bool> action,
                             std::function<void(ScaleSettingsPanel *, bool)> done)
{
    const bool result = co_await std::move(action);
    if (panel)
        done(panel, result);
}

// Deletes the panel only after the save has completed; if the save throws, the deletion is not
// reached and the panel stays open.
QCoro::Task<> saveThenClose(QPointer<ScaleSettingsPanel> panel, QCoro::Task<> save)
{
    co_await std::move(save);
    if (panel)
        panel->deleteLater();
}

QPushButton *makeButton(const QString &text, const char *colour)
{
    auto *button = new QPushButton(text);
    // button() finds a button by this name, so changing a caption also changes the text callers
    // must look up.
    button->setObjectName(text);
    if (colour)
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; }")
                                  .arg(QLatin1String(colour)));
    return button;
}

} // namespace

ScaleSettingsButtons ScaleSettingsButtons::of(bool connected, qint64 selectedType,
                                              bool portSelected)
{
    ScaleSettingsButtons buttons;
    // Type 8 is the one type for which PluginScale::reboot() sends a command. Connected with type
    // 8 this shows Cancel, Reboot and Disconnect; not connected with a port chosen it shows
    // Cancel, Connect and Save.
    buttons.reboot = connected && selectedType == 8;
    buttons.disconnect = connected;
    buttons.connect = !connected && portSelected && selectedType != -1;
    buttons.save = !connected;
    return buttons;
}

ScaleSettingsPanel *ScaleSettingsPanel::show(PluginScale *plugin, QWidget *context,
                                             const QVariantList &scales, const QVariantList &ports)
{
    // Without a context the panel has no parent and becomes a window of its own.
    QWidget *window = context ? context->window() : nullptr;
    auto *panel = new ScaleSettingsPanel(plugin, window, scales, ports);
    // The static show() hides the inherited one, hence the qualified call. A child added to a
    // window that is already visible stays hidden until shown explicitly.
    panel->QWidget::show();
    panel->raise();
    return panel;
}

ScaleSettingsPanel::ScaleSettingsPanel(PluginScale *plugin, QWidget *window,
                                       const QVariantList &scales, const QVariantList &ports)
    : QWidget(window), m_plugin(plugin)
{
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ScaleSettingsPanel { background: rgba(0, 0, 0, 110); }"));
    if (window) {
        setGeometry(window->rect());
        // The panel is not in a layout of the window, so it has to follow the window's size
        // through eventFilter().
        window->installEventFilter(this);
    }

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("scaleSettingsFrame"));
    frame->setStyleSheet(QStringLiteral("#scaleSettingsFrame { background: white; border-radius: 8px; }"));
    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(frame);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();

    auto *content = new QVBoxLayout(frame);
    auto *title = new QLabel(QStringLiteral("Scale Settings"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    content->addWidget(title);

    const ScaleSettings &settings = plugin->settings();
    m_scaleBox = new QComboBox;
    for (const QVariant &entry : scales) {
        const QVariantMap map = entry.toMap();
        m_scaleBox->addItem(map.value(QStringLiteral("name")).toString(),
                            map.value(QStringLiteral("value")));
    }
    // findData() returns -1 for a stored type that is not listed; qMax then selects the first
    // entry.
    m_scaleBox->setCurrentIndex(qMax(0, m_scaleBox->findData(QVariant(settings.scale))));
    m_portBox = new QComboBox;
    for (const QVariant &entry : ports) {
        const QVariantMap map = entry.toMap();
        m_portBox->addItem(map.value(QStringLiteral("name")).toString(),
                           map.value(QStringLiteral("value")));
    }
    // A stored port no longer listed shows as the "N/A" entry.
    m_portBox->setCurrentIndex(qMax(0, m_portBox->findData(QVariant(settings.port))));
    content->addWidget(m_scaleBox);
    content->addWidget(m_portBox);

    auto *buttons = new QHBoxLayout;
    m_cancel = makeButton(QStringLiteral("Cancel"), nullptr);
    m_reboot = makeButton(QStringLiteral("Reboot"), "#8B0000");
    m_disconnect = makeButton(QStringLiteral("Disconnect"), "#8B0000");
    m_connect = makeButton(QStringLiteral("Connect"), "#2E7D32");
    m_save = makeButton(QStringLiteral("Save"), nullptr);
    for (QPushButton *button : {m_cancel, m_reboot, m_disconnect, m_connect, m_save})
        buttons->addWidget(button);
    content->addLayout(buttons);

    QObject::connect(m_cancel, &QPushButton::clicked, this, &QObject::deleteLater);
    QObject::connect(m_reboot, &QPushButton::clicked, this, [this] { m_plugin->reboot(); });
    QObject::connect(m_disconnect, &QPushButton::clicked, this, [this] {
        runThenRefresh(this, m_plugin->disconnect(),
                       [](ScaleSettingsPanel *panel, bool) { panel->refresh(); });
    });
    QObject::connect(m_connect, &QPushButton::clicked, this, [this] {
        // The buttons show the result: Disconnect once connected, Connect again if not.
        runThenRefresh(this, m_plugin->connect(),
                       [](ScaleSettingsPanel *panel, bool) { panel->refresh(); });
    });
    QObject::connect(m_save, &QPushButton::clicked, this, &ScaleSettingsPanel::save);
    // Connected only after both boxes are filled and preselected: selectionChanged() ends a live
    // connection, so hooking it up earlier would disconnect the scale just by opening the panel.
    QObject::connect(m_scaleBox, &QComboBox::currentIndexChanged, this,
                     &ScaleSettingsPanel::selectionChanged);
    QObject::connect(m_portBox, &QComboBox::currentIndexChanged, this,
                     &ScaleSettingsPanel::selectionChanged);
    QObject::connect(plugin, &PluginScale::isConnectedChanged, this, &ScaleSettingsPanel::refresh);
    refresh();
}

QPushButton *ScaleSettingsPanel::button(const QString &text) const
{
    // Null when no button has this caption.
    return findChild<QPushButton *>(text);
}

ScaleSettingsButtons ScaleSettingsPanel::shownButtons() const
{
    // isHidden() tells whether a button itself was hidden; isVisible() would also be false
    // whenever the window around it is not shown.
    return {!m_cancel->isHidden(), !m_reboot->isHidden(), !m_disconnect->isHidden(),
            !m_connect->isHidden(), !m_save->isHidden()};
}

void ScaleSettingsPanel::refresh()
{
    // The "N/A" port entry carries an empty value, so it counts as no port selected.
    const ScaleSettingsButtons shown =
        ScaleSettingsButtons::of(m_plugin->isConnected(), m_scaleBox->currentData().toLongLong(),
                                 !m_portBox->currentData().toString().isEmpty());
    m_cancel->setVisible(shown.cancel);
    m_reboot->setVisible(shown.reboot);
    m_disconnect->setVisible(shown.disconnect);
    m_connect->setVisible(shown.connect);
    m_save->setVisible(shown.save);
}

void ScaleSettingsPanel::selectionChanged()
{
    // The open connection belongs to the previous selection, so it is ended first. The buttons are
    // refreshed once the disconnect has finished, and still offer Disconnect if it failed.
    if (m_plugin->isConnected()) {
        runThenRefresh(this, m_plugin->disconnect(),
                       [](ScaleSettingsPanel *panel, bool) { panel->refresh(); });
        return;
    }
    refresh();
}

void ScaleSettingsPanel::save()
{
    saveThenClose(this, m_plugin->saveSettings(m_portBox->currentData().toString(),
                                               m_scaleBox->currentData().toLongLong()));
}

bool ScaleSettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Passing the event on lets the window handle its own resize as usual.
    return QWidget::eventFilter(watched, event);
}
