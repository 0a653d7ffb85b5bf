#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;

// The demo's product page: "Products Management" with "Manage Categories",
// one tab per dish category, each showing the same six cards.
class ManageCategoriesTab : public QWidget {
    Q_OBJECT
public:
    explicit ManageCategoriesTab(QWidget *parent = nullptr);

    static const QStringList &categories();
    QTabBar *tabBar() const { return m_tabs; }

private:
    QWidget *dishPage();

    QTabBar *m_tabs = nullptr;
};
