#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ConfigurationController;
class QScrollArea;
class AppButton;

// "/configuration": the sections over one scrolling body, "ok" at its foot.
// The body is built again after every change the controller announces.
class ConfigurationPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigurationPage(std::shared_ptr<ConfigurationController> controller, QWidget *parent = nullptr);

    ConfigurationController *controller() const { return m_controller.get(); }
    // setSettingValue, saveSettings, and the page closes when the save took.
    void saveAndClose();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget *buildBody();
    void focusField(const QString &field);

    std::shared_ptr<ConfigurationController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QPointer<AppButton> m_ok;
    bool m_rebuildPending = false;
    bool isNarrow() const;

    bool m_builtMobile = false;
    bool m_builtNarrow = false;
    bool m_saving = false;
};
