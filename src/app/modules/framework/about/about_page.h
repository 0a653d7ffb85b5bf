#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AboutController;
class QLabel;
class QVBoxLayout;

// The information panel: the logo, "Version v (build)", the signed-in
// user's card with the PIN change and, when given, the developer test.
class AboutScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit AboutScreenWidget(std::shared_ptr<AboutController> controller,
                               std::function<void()> onTest = {}, QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }

private:
    QWidget *_buildInfoRow(const char *labelKey, const QString &value, const char *name);
    void showVersion();

    std::shared_ptr<AboutController> m_controller;
    QLabel *m_version = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/about": the information panel under a flat title bar.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(std::shared_ptr<AboutController> controller, QWidget *parent = nullptr);

    AboutScreenWidget *body() const { return m_body; }

private:
    AboutScreenWidget *m_body = nullptr;
};
