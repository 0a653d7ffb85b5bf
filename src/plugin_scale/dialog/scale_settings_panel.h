#pragma once

#include <QVariantList>
#include <QWidget>

class PluginScale;
class QComboBox;
class QPushButton;

// Which buttons the settings panel shows; the panel only follows this.
struct ScaleSettingsButtons {
    bool cancel = true;
    bool reboot = false;
    bool disconnect = false;
    bool connect = false;
    bool save = false;

    bool operator==(const ScaleSettingsButtons &) const = default;

    static ScaleSettingsButtons of(bool connected, qint64 selectedType, bool portSelected);
};

// The plug-in's "Scale Settings" panel: a child of the context's window that
// covers it, so nothing beneath takes input, and closes only by its buttons.
class ScaleSettingsPanel : public QWidget {
    Q_OBJECT
public:
    static ScaleSettingsPanel *show(PluginScale *plugin, QWidget *context,
                                    const QVariantList &scales, const QVariantList &ports);

    QComboBox *scaleBox() const { return m_scaleBox; }
    QComboBox *portBox() const { return m_portBox; }
    QPushButton *button(const QString &text) const;
    ScaleSettingsButtons shownButtons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScaleSettingsPanel(PluginScale *plugin, QWidget *window, const QVariantList &scales,
                       const QVariantList &ports);
    void refresh();
    void selectionChanged();
    void save();

    PluginScale *m_plugin;
    QComboBox *m_scaleBox = nullptr;
    QComboBox *m_portBox = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reboot = nullptr;
    QPushButton *m_disconnect = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_save = nullptr;
};
