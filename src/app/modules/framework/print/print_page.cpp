#include "print_page.h"

#include "modules/framework/login/title_bar.h"
#include "modules/framework/print/print_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "utils/text_tables.h"

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>

PrintPreviewWidget::PrintPreviewWidget(std::shared_ptr<PrintController> controller, QString html,
                                     QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_html(std::move(html))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    auto *tools = new QHBoxLayout;
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("printFormat"));
    m_format->addItem(QStringLiteral("A4"));
    m_format->addItem(QStringLiteral("Letter"));
    m_format->setMinimumHeight(44);
    tools->addWidget(m_format);
    tools->addStretch(1);
    const auto action = [&](const char *name, const char *key, std::function<void()> pressed) {
        auto *button = new AppButton(Buttons::primary, {.onPressed = std::move(pressed),
                                                        .text = Texts::lookup(QString::fromLatin1(key)),
                                                        .radius = 8,
                                                        .width = 120});
        button->setObjectName(QString::fromLatin1(name));
        tools->addWidget(button);
    };
    action("printPrint", "print", [this] { m_controller->print(m_pdf, format()); });
    action("printShare", "share", [this] { m_controller->share(m_pdf, m_controller->state().title); });
    column->addLayout(tools);
    m_document = new QPdfDocument(this);
    m_view = new QPdfView;
    m_view->setObjectName(QStringLiteral("printPreview"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_view->setDocument(m_document);
    column->addWidget(m_view, 1);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { render(); });
    render();
}

PrintPreviewWidget::~PrintPreviewWidget() = default;

QPageLayout PrintPreviewWidget::format() const
{
    return m_format->currentIndex() == 1 ? PrintController::letter() : PrintController::a4();
}

QCoro::Task<> PrintPreviewWidget::render()
{
    std::weak_ptr<bool> alive = m_alive;
    const QPageLayout chosen = format();
    const QString html = m_html;
    std::shared_ptr<PrintController> controller = m_controller;
    const QByteArray pdf = co_await controller->documentFor(html, chosen);
    if (alive.expired())
        co_return;
    m_pdf = pdf;
    auto *buffer = new QBuffer(m_document);
    buffer->setData(m_pdf);
    buffer->open(QIODevice::ReadOnly);
    m_document->load(buffer);
    ++m_renders;
}

PrintPage::PrintPage(std::shared_ptr<PrintController> controller, PrintArgs args, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintPage"));
    controller->state().title = args.title.value_or(Texts::lookup(QStringLiteral("preview")));
    m_body = new PrintPreviewWidget(controller, args.text.value_or(QString()));
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("printBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(loginTitleBar(controller->state().title, [] {
        if (MainWindow *main = MainWindow::primary())
            main->navigator()->back();
    }), 1);
    for (const PrintAction &action : std::as_const(args.actions)) {
        auto *button = new AppButton(Buttons::action, {.onPressed = action.callback,
                                                       .text = action.text,
                                                       .radius = 8,
                                                       .icon = action.icon,
                                                       .height = 48});
        button->setObjectName(QStringLiteral("printAction"));
        barRow->addWidget(button);
    }
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(m_body, frame, this));
}
