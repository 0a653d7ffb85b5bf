#include "plugin_recognition.h"

#include "utils/ipv4_address.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace {

// A dim layer over the whole window that takes every press, with the panel
// in its middle: nothing beneath reacts, and a tap beside the panel does not
// close it.
class RecognitionPanel final : public QWidget {
public:
    RecognitionPanel(QWidget *window, const RecognitionSettings &settings)
        : QWidget(window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("recognitionSettingsLayer"));
        setStyleSheet(QStringLiteral("#recognitionSettingsLayer { background: rgba(0, 0, 0, 120); }"
                                     "#recognitionSettingsPanel { background: white; border-radius: 8px; }"));
        auto *outer = new QVBoxLayout(this);
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("recognitionSettingsPanel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setFixedWidth(qMin(360, window->width() - 32));
        outer->addWidget(panel, 0, Qt::AlignCenter);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(14);
        auto *title = new QLabel(QStringLiteral("Settings"), panel);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        title->setFont(bold);
        layout->addWidget(title);
        enabled = new QCheckBox(QStringLiteral("Enabled"), panel);
        enabled->setChecked(settings.enabled);
        enabled->setMinimumHeight(44);
        // A box a finger can hit.
        enabled->setStyleSheet(QStringLiteral("QCheckBox { spacing: 12px; }"
                                              "QCheckBox::indicator { width: 28px; height: 28px; }"));
        layout->addWidget(enabled);
        layout->addWidget(new QLabel(QStringLiteral("Host IP"), panel));
        host = new QLineEdit(settings.host, panel);
        host->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        host->setMinimumHeight(44);
        layout->addWidget(host);
        error = new QLabel(panel);
        error->setStyleSheet(QStringLiteral("color: #C62828;"));
        error->hide();
        layout->addWidget(error);
        auto *buttons = new QHBoxLayout;
        cancel = new QPushButton(QStringLiteral("Cancel"), panel);
        save = new QPushButton(QStringLiteral("Save"), panel);
        for (QPushButton *button : {cancel, save})
            button->setMinimumSize(120, 44);
        buttons->addStretch();
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        layout->addLayout(buttons);
        setGeometry(window->rect());
        window->installEventFilter(this);
        show();
        raise();
        host->setFocus();
    }

    QCheckBox *enabled = nullptr;
    QLineEdit *host = nullptr;
    QLabel *error = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
};

} // namespace

PluginRecognition::PluginRecognition(QObject *parent)
    : PluginRecognition(Options(), parent)
{
}

PluginRecognition::PluginRecognition(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.supervisor)
        m_options.supervisor = std::make_shared<LinuxEngineSupervisor>(m_options.enginePath, m_options.logFolder);
    // Nobody waits for this: start-up goes on.
    m_creation.emplace(readStored());
}

PluginRecognition::~PluginRecognition() = default;

QCoro::Task<> PluginRecognition::readStored()
{
    std::optional<RecognitionSettings> stored;
    try {
        QCoro::Task<std::optional<RecognitionSettings>> reading = RecognitionSettings::load();
        stored = co_await std::move(reading);
    } catch (const std::exception &) {
        stored.reset();
    }
    if (stored)
        co_await init(stored->toJson());
    m_loaded = true;
    emit settingsChanged();
}

QCoro::Task<> PluginRecognition::loaded()
{
    while (!m_loaded)
        co_await qCoro(this, &PluginRecognition::settingsChanged);
}

SFHelper &PluginRecognition::ensureEngine()
{
    if (!m_engine)
        m_engine = std::make_unique<SFHelper>(m_options.supervisor, m_options.port, m_options.timeouts);
    return *m_engine;
}

QCoro::Task<> PluginRecognition::init(Json record)
{
    const std::optional<RecognitionSettings> read = RecognitionSettings::fromJson(record);
    if (!read)
        co_return;
    settings = *read;
    if (!settings.enabled)
        co_return;
    SFHelper &engine = ensureEngine();
    RecognitionLog log = [this](const QString &text) { printMessage(text); };
    QCoro::Task<> connecting = engine.init(std::move(log));
    co_await std::move(connecting);
    if (engine.connected()) {
        QCoro::Task<bool> syncing = engine.sync(settings.host);
        (void)co_await std::move(syncing);
    }
}

QCoro::Task<> PluginRecognition::saveSettings(Settings next)
{
    QCoro::Task<> storing = RecognitionSettings::save(next);
    co_await std::move(storing);
    if (next.enabled) {
        // Started, not waited for, and no host pull after a save.
        m_connecting.emplace(ensureEngine().init());
    } else if (m_engine) {
        m_engine->destroy();
    }
    settings = next;
    emit settingsChanged();
}

void PluginRecognition::config(QWidget *context)
{
    // One panel at a time; a closed one may still await its deletion.
    if (!context || (m_panel && m_panel->isVisible()))
        return;
    auto *panel = new RecognitionPanel(context->window(), settings);
    m_panel = panel;
    connect(panel->cancel, &QPushButton::clicked, panel, &QWidget::close);
    connect(panel->save, &QPushButton::clicked, this, [this, panel] {
        const QString host = panel->host->text();
        if (host.isEmpty() || !isIpv4Address(host)) {
            panel->error->setText(QStringLiteral("Please enter valid IP"));
            panel->error->show();
            return;
        }
        Settings next;
        next.enabled = panel->enabled->isChecked();
        next.host = host.trimmed();
        panel->save->setEnabled(false);
        m_saving.emplace(finishSave(next, panel));
    });
}

QCoro::Task<> PluginRecognition::finishSave(Settings next, QPointer<QWidget> panel)
{
    QCoro::Task<> saving = saveSettings(std::move(next));
    co_await std::move(saving);
    if (panel)
        panel->close();
}
