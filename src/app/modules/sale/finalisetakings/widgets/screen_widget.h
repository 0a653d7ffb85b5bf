#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <memory>

class AppButton;
class AutoSelectTextField;
class FinaliseTakingsController;
class QGridLayout;

// The takings table: heads, totals and one row per payment method (counted,
// calculator slot, recorded, difference), then the drawer and save buttons.
// Rebuilt when the record changes; the counted fields follow their texts.
class TakingsScreenWidget : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &ssCode)> count;
        std::function<void(const QString &ssCode)> calculate;
        std::function<void()> save;
    };

    TakingsScreenWidget(std::shared_ptr<FinaliseTakingsController> controller, Actions actions,
                        QWidget *parent = nullptr);

    // The shown texts, by object name: "counted_<code>", "recorded_<code>",
    // "diff_<code>", "totalCounted", "totalRecorded", "totalDiff".
    QString cellText(const QString &name) const;
    AutoSelectTextField *countedField(const QString &ssCode) const;
    QWidget *countCell(const QString &ssCode) const;
    QWidget *calculatorButton(const QString &ssCode) const;
    AppButton *drawerButton() const { return m_drawer; }
    AppButton *saveButton() const { return m_save; }

private:
    void rebuild();
    void showTexts();

    std::shared_ptr<FinaliseTakingsController> m_controller;
    Actions m_actions;
    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    AppButton *m_drawer = nullptr;
    AppButton *m_save = nullptr;
    QPropertyNotifier m_billWatch;
    QPropertyNotifier m_textsWatch;
};
