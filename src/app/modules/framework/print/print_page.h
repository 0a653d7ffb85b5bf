#pragma once

#include "routes/route_arguments.h"

#include <QByteArray>
#include <QPageLayout>
#include <QWidget>

#include <memory>

class PrintController;
class QComboBox;
class QPdfDocument;
class QPdfView;

// The preview: the document as a PDF on A4 or Letter, with print and share.
class PrintPreviewWidget : public QWidget {
    Q_OBJECT
public:
    PrintPreviewWidget(std::shared_ptr<PrintController> controller, QString html,
                      QWidget *parent = nullptr);
    ~PrintPreviewWidget() override;

    QPageLayout format() const;
    const QByteArray &pdf() const { return m_pdf; }
    // Set once each rendering for the chosen format has been shown.
    int renders() const { return m_renders; }

private:
    QCoro::Task<> render();

    std::shared_ptr<PrintController> m_controller;
    QString m_html;
    QComboBox *m_format = nullptr;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QByteArray m_pdf;
    int m_renders = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// "/print".
class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(std::shared_ptr<PrintController> controller, PrintArgs args, QWidget *parent = nullptr);

    PrintPreviewWidget *body() const { return m_body; }

private:
    PrintPreviewWidget *m_body = nullptr;
};
