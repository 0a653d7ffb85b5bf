#pragma once

#include <QObject>

// The product-recognition plug-in. Only its switch is here so far: off,
// recognition neither runs nor takes a cell of the product grid.
class PluginRecognition : public QObject {
    Q_OBJECT
public:
    struct Settings {
        bool enabled = false;
    };

    explicit PluginRecognition(QObject *parent = nullptr);

    Settings settings;

    bool enabled() const { return settings.enabled; }
};
