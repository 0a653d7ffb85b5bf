#pragma once

#include "core/screen_controller_base.h"

#include <QProperty>
#include <QStringList>

// "/tabs", the main frame: kept for the life of the process.
class TabsController : public ScreenControllerBase {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged
                   BINDABLE bindableCurrentIndex)
public:
    using ScreenControllerBase::ScreenControllerBase;

    // The frame's pages by route: the sales screen only.
    const QStringList &tabPages() const { return m_tabPages; }

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int value) { m_currentIndex = value; }
    QBindable<int> bindableCurrentIndex() { return &m_currentIndex; }

signals:
    void currentIndexChanged();

private:
    QStringList m_tabPages{QStringLiteral("HomePage")};
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TabsController, int, m_currentIndex, 0,
                                         &TabsController::currentIndexChanged)
};
