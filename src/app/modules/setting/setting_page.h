/*
 * Declares the settings page, which shares its controller and follows the controller's selected
 * index.
 */
#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class SettingController;
class SettingFunctionListModule;

// "/setting": a static mock-up of a restaurant's settings; only the menu
// choice reacts.
class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(std::shared_ptr<SettingController> controller, QWidget *parent = nullptr);

    const QList<SettingFunctionListModule *> &entries() const { return m_entries; }

private:
    QWidget *_buildView();
    QWidget *listModel();
    QWidget *submitButtonModel();
    void showSelection();

    std::shared_ptr<SettingController> m_controller;
    QList<SettingFunctionListModule *> m_entries;
    // Declared after m_controller and so destroyed before it: the notifier is unhooked while the
    // property it watches still exists.
    QPropertyNotifier m_selection;
};
