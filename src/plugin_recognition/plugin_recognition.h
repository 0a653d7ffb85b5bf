#pragma once

#include "engine_supervisor.h"
#include "recognition_settings.h"
#include "sf_helper.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

// The product-recognition plug-in: its settings, the engine client once
// recognition is on, and the settings panel. Off until its stored settings
// switch it on.
class PluginRecognition : public QObject {
    Q_OBJECT
public:
    using Settings = RecognitionSettings;

    // Where the engine is: deployment values of the installation.
    struct Options {
        QString enginePath;
        quint16 port = SFHelper::defaultPort;
        QString logFolder;
        RecognitionTimeouts timeouts;
        // Tests give their own; else the Linux supervisor of enginePath.
        std::shared_ptr<EngineSupervisor> supervisor;
    };

    explicit PluginRecognition(QObject *parent = nullptr);
    PluginRecognition(Options options, QObject *parent = nullptr);
    ~PluginRecognition() override;

    Settings settings;

    bool enabled() const { return settings.enabled; }
    // Set once recognition has been switched on; stays unset otherwise.
    SFHelper *engine() const { return m_engine.get(); }

    // A stored record: the settings, and the engine connected and told the
    // host when it is on.
    QCoro::Task<> init(Json record);
    // The creation's reading of the stored settings, for whoever must wait.
    QCoro::Task<> loaded();
    // The settings panel over the context's window; no nested loop.
    void config(QWidget *context);
    // The engine's log callback; the texts are not kept.
    void printMessage(const QString &) {}

    // The panel's Save: stores the record, then starts or ends the engine.
    QCoro::Task<> saveSettings(Settings next);

signals:
    void settingsChanged();

private:
    QCoro::Task<> readStored();
    SFHelper &ensureEngine();
    QCoro::Task<> finishSave(Settings next, QPointer<QWidget> panel);

    Options m_options;
    std::unique_ptr<SFHelper> m_engine;
    std::optional<QCoro::Task<>> m_creation;
    bool m_loaded = false;
    std::optional<QCoro::Task<>> m_connecting;
    std::optional<QCoro::Task<>> m_saving;
    QPointer<QWidget> m_panel;
};
