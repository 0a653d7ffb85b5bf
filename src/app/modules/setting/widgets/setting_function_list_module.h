#pragma once

#include "modules/setting/widgets/setting_icons.h"

#include <QWidget>

#include <functional>

class QLabel;

// One entry of the demo's settings menu: icon, title, subtitle; a chosen
// entry is tinted and marked by a bar at its end.
class SettingFunctionListModule : public QWidget {
    Q_OBJECT
public:
    SettingFunctionListModule(SettingIcons::Kind icon, QString title, QString subtitle,
                              std::function<void()> onTap, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SettingIcons::Kind m_iconKind;
    std::function<void()> m_onTap;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    bool m_selected = false;
};
