#pragma once

#include <QWidget>

#include <memory>

class AboutScreenWidget;
class WebPageView;
class WhatsnewController;

// The body of "/whatsnew": the information panel with the developer test on
// the left, the release notes on the right.
class WhatsnewScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit WhatsnewScreenWidget(std::shared_ptr<WhatsnewController> controller,
                                  QWidget *parent = nullptr);

    AboutScreenWidget *leftPanel() const { return m_left; }
    WebPageView *notes() const { return m_notes; }

private:
    QWidget *_buildLeftPanel();
    QWidget *_buildRightPanel();

    std::shared_ptr<WhatsnewController> m_controller;
    AboutScreenWidget *m_left = nullptr;
    WebPageView *m_notes = nullptr;
};

// "/whatsnew", titled "whatsnew".
class WhatsnewPage : public QWidget {
    Q_OBJECT
public:
    explicit WhatsnewPage(std::shared_ptr<WhatsnewController> controller,
                          QWidget *parent = nullptr);

    WhatsnewScreenWidget *body() const { return m_body; }

private:
    WhatsnewScreenWidget *m_body = nullptr;
};
