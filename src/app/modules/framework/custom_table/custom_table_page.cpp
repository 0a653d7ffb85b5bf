#include "custom_table_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/barcode_keyboard_listener.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "modules/framework/custom_table/pagination_view.h"
#include "modules/framework/custom_table/widgets/draggable_resizable_box_screen.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/hex_color.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString t(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

QFrame *verticalLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    return line;
}

// White written "FFFFFF" or "FFFFFFFF" gets an outline; other forms do not.
bool isWhiteColor(const QString &text)
{
    return text == QLatin1String("FFFFFF") || text == QLatin1String("FFFFFFFF");
}

QLabel *formLabel(const char *key, QWidget *parent)
{
    auto *label = new QLabel(t(key), parent);
    AppTextStyle::normalMedium().applyTo(label);
    return label;
}

AppButton *headerButton(Buttons kind, const QString &text, std::function<void()> pressed, const char *name,
                        QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = text;
    settings.radius = 8;
    settings.height = 40;
    settings.padding = QMargins(14, 0, 14, 0);
    settings.onPressed = std::move(pressed);
    auto *button = new AppButton(kind, settings, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

DesktopCellButton::DesktopCellButton(const QString &text, bool current, QWidget *parent)
    : QAbstractButton(parent)
    , m_current(current)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    AppTextStyle::normalRegular().applyTo(this);
}

QStringList DesktopCellButton::linesFor(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize DesktopCellButton::sizeHint() const
{
    return QSize(120, qMax(44, 2 * fontMetrics().lineSpacing() + 12));
}

void DesktopCellButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_current ? AppColorStyle::primary() : QColor(Qt::black));
    p.setFont(font());
    const QRect inner = rect().adjusted(8, 4, -8, -4);
    const QStringList lines = linesFor(text(), font(), inner.width());
    const int lineHeight = fontMetrics().lineSpacing();
    int y = inner.top() + (inner.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : lines) {
        p.drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

CustomTablePage::CustomTablePage(std::shared_ptr<CustomTableController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("customTablePage"));
    QPointer<CustomTablePage> self(this);
    QWidget *bar = TakingsPageFrame::appBar(t("desktop.custom_menu"), [self] {
        if (self)
            self->goBack();
    });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("customTableBody"));
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildDesktopList(), 1);
    row->addWidget(verticalLine(body));

    auto *right = new QWidget(body);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    rightColumn->addWidget(buildHeader());
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    auto *middle = new QWidget(right);
    auto *middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 6, 0, 0);
    middleColumn->setSpacing(0);
    m_grid = new DraggableResizableBoxScreen(m_controller.get(), middle);
    middleColumn->addWidget(m_grid, 1);
    m_pageBox = new QWidget(middle);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBoxLayout = new QVBoxLayout(m_pageBox);
    m_pageBoxLayout->setContentsMargins(0, 0, 0, 0);
    middleColumn->addWidget(m_pageBox);
    columns->addWidget(middle, 3);
    columns->addWidget(verticalLine(right));
    columns->addWidget(buildMenuForm(), 1);
    rightColumn->addLayout(columns, 1);
    row->addWidget(right, 4);

    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(body, frame, this));

    connect(m_controller.get(), &CustomTableController::refreshed, this, &CustomTablePage::refresh);
    connect(m_controller.get(), &CustomTableController::scrollDesktopListToEnd, this, [self] {
        if (self)
            self->m_desktopScroll->verticalScrollBar()->setValue(self->m_desktopScroll->verticalScrollBar()->maximum());
    });
    refresh();
}

QWidget *CustomTablePage::buildDesktopList()
{
    m_desktopList = new QWidget;
    m_desktopList->setObjectName(QStringLiteral("desktopList"));
    auto *column = new QVBoxLayout(m_desktopList);
    column->setContentsMargins(12, 10, 8, 10);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(t("desktop"), m_desktopList);
    AppTextStyle::normalSemibold().applyTo(title);
    titleRow->addWidget(title, 1);
    auto *add = new QToolButton(m_desktopList);
    add->setObjectName(QStringLiteral("addDesktop"));
    add->setText(QStringLiteral("+"));
    add->setAutoRaise(true);
    add->setMinimumSize(40, 40);
    add->setStyleSheet(QStringLiteral("color: %1; font-size: 26px; font-weight: 600;").arg(AppColorStyle::primary().name()));
    connect(add, &QToolButton::clicked, this, [this] { GuardedZone::start(m_controller->addDesktopItem()); });
    titleRow->addWidget(add);
    column->addLayout(titleRow);
    m_desktopScroll = new QScrollArea(m_desktopList);
    m_desktopScroll->setFrameShape(QFrame::NoFrame);
    m_desktopScroll->setWidgetResizable(true);
    m_desktopScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    m_desktopRows = new QVBoxLayout(rows);
    m_desktopRows->setContentsMargins(0, 0, 0, 0);
    m_desktopRows->setSpacing(4);
    m_desktopRows->addStretch();
    m_desktopScroll->setWidget(rows);
    column->addWidget(m_desktopScroll, 1);
    return m_desktopList;
}

QWidget *CustomTablePage::buildHeader()
{
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("pageHeader"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    CustomTableController *c = m_controller.get();
    row->addWidget(headerButton(Buttons::primary, QStringLiteral("+ ") + t("desktop.page"),
                                [c] { GuardedZone::start(c->showAddPageDialog(t("desktop.add_page_name"), 0)); },
                                "addPage", m_header));
    row->addWidget(headerButton(Buttons::secondary, t("desktop.edit_page_name"),
                                [c] { GuardedZone::start(c->showAddPageDialog(t("desktop.edit_page_name"), 1)); },
                                "editPage", m_header));
    row->addWidget(headerButton(Buttons::secondary, t("desktop.delete_page"),
                                [c] { GuardedZone::start(c->deleteCurPage()); }, "deletePage", m_header));
    row->addStretch();
    row->addWidget(headerButton(Buttons::primary, t("save"),
                                [c] { GuardedZone::start(c->saveCustomMenuGroupAllInfo()); }, "saveAll", m_header));
    return m_header;
}

QWidget *CustomTablePage::buildMenuForm()
{
    m_menuForm = new QWidget;
    m_menuForm->setObjectName(QStringLiteral("menuEditForm"));
    m_menuForm->setAutoFillBackground(true);
    QPalette palette = m_menuForm->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_menuForm->setPalette(palette);
    auto *outer = new QVBoxLayout(m_menuForm);
    outer->setContentsMargins(0, 0, 0, 0);
    m_formPages = new QStackedWidget(m_menuForm);
    outer->addWidget(m_formPages);

    m_formPages->addWidget(new QWidget); // no page: empty
    auto *guide = new QWidget;
    auto *guideColumn = new QVBoxLayout(guide);
    guideColumn->setContentsMargins(10, 12, 10, 12);
    auto *notice = new QLabel(t("desktop.edit_menu_notice"), guide);
    notice->setObjectName(QStringLiteral("guideView"));
    notice->setWordWrap(true);
    notice->setMargin(12);
    notice->setStyleSheet(QStringLiteral("background: #EAF1FE; border-radius: 8px;"));
    AppTextStyle::normalRegular().withColor(AppColorStyle::primary()).applyTo(notice);
    guideColumn->addWidget(notice);
    guideColumn->addStretch();
    m_formPages->addWidget(guide);

    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("optionView"));
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *heading = new QLabel(t("desktop.edit_product"), options);
    AppTextStyle::normalSemibold().applyTo(heading);
    column->addWidget(heading);
    column->addWidget(formLabel("desktop.product", options));
    m_product = new QLineEdit(options);
    m_product->setObjectName(QStringLiteral("productField"));
    m_product->setMinimumHeight(40);
    m_product->setStyleSheet(QStringLiteral("QLineEdit { padding: 6px; border: 1px solid #E2E2E2; border-radius: 8px; }"));
    m_product->addAction(QIcon(), QLineEdit::TrailingPosition)->setText(QStringLiteral("›"));
    CustomTableController *c = m_controller.get();
    connect(m_product, &QLineEdit::textEdited, this, [c](const QString &text) { c->onProductTextChanged(text); });
    connect(m_product, &QLineEdit::returnPressed, this, [this, c] { c->onProductSubmitted(m_product->text()); });
    QPointer<CustomTablePage> self(this);
    auto *listener = new BarcodeKeyboardListener(m_product, [self, c](const QString &code) {
        if (!self)
            return;
        auto *main = MainWindow::primary();
        const bool current = main && main->navigator()->currentRoute() == QLatin1String("/customTable");
        GuardedZone::start(c->onScannedCode(code, current));
    }, options);
    column->addWidget(listener);
    column->addWidget(formLabel("desktop.font_size", options));
    m_fontSize = new QLineEdit(options);
    m_fontSize->setObjectName(QStringLiteral("fontSizeField"));
    m_fontSize->setMinimumHeight(40);
    m_fontSize->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_fontSize->setStyleSheet(m_product->styleSheet());
    connect(m_fontSize, &QLineEdit::textEdited, this, [c](const QString &text) { c->updateCurMenuItemFontSize(text); });
    connect(m_fontSize, &QLineEdit::returnPressed, this, [this, c] { c->updateCurMenuItemFontSize(m_fontSize->text()); });
    column->addWidget(m_fontSize);
    const char *labels[] = {"desktop.text_color", "desktop.background_color", "desktop.border_color"};
    const char *kinds[] = {"title", "background", "border"};
    for (int i = 0; i < 3; ++i) {
        column->addWidget(formLabel(labels[i], options));
        auto *swatch = new QPushButton(options);
        swatch->setObjectName(QStringLiteral("swatch_%1").arg(QString::fromLatin1(kinds[i])));
        swatch->setFixedHeight(32);
        const QString kind = QString::fromLatin1(kinds[i]);
        connect(swatch, &QPushButton::clicked, this, [c, kind] { GuardedZone::start(c->showMenuItemColorPicker(kind)); });
        m_swatches[i] = swatch;
        column->addWidget(swatch);
    }
    column->addSpacing(10);
    AppButtonSettings remove;
    remove.text = t("desktop.delete");
    remove.radius = 8;
    remove.height = 40;
    remove.onPressed = [c] { GuardedZone::start(c->deleteCurMenuItem()); };
    auto *removeButton = new AppButton(Buttons::secondary, remove, options);
    removeButton->setObjectName(QStringLiteral("deleteButton"));
    column->addWidget(removeButton);
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(options);
    m_formPages->addWidget(scroll);
    return m_menuForm;
}

void CustomTablePage::refresh()
{
    const CustomTableState &s = m_controller->state;
    m_header->setVisible(s.curDesktopModel.has_value());
    refreshDesktops();
    refreshPageStrip();
    refreshMenuForm();
    m_grid->update();
}

void CustomTablePage::refreshDesktops()
{
    const CustomTableState &s = m_controller->state;
    QStringList key;
    for (const DesktopModel &d : s.desktops)
        key << QStringLiteral("(%1,%2) %3").arg(d.row).arg(d.column).arg(d.name);
    key << QString::number(s.curDesktopIndex);
    const QString shown = key.join(u'\n');
    if (shown == m_shownDesktops)
        return;
    m_shownDesktops = shown;
    while (m_desktopRows->count() > 1) {
        QLayoutItem *item = m_desktopRows->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < s.desktops.size(); ++i) {
        const DesktopModel &d = s.desktops[i];
        const bool current = i == s.curDesktopIndex;
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("desktopCell"));
        entry->setAttribute(Qt::WA_StyledBackground);
        if (current)
            entry->setStyleSheet(QStringLiteral("QWidget#desktopCell { background: #EAF1FE; border-radius: 6px; }"));
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        const QString label = QStringLiteral("(%1,%2) %3").arg(d.row).arg(d.column).arg(d.name);
        auto *button = new DesktopCellButton(label, current, entry);
        button->setObjectName(QStringLiteral("desktop_%1").arg(i));
        CustomTableController *c = m_controller.get();
        connect(button, &QPushButton::clicked, this, [c, i] { GuardedZone::start(c->selectDesktop(i)); });
        line->addWidget(button, 1);
        if (current) {
            auto *edit = new QToolButton(entry);
            edit->setObjectName(QStringLiteral("editDesktop"));
            edit->setText(QStringLiteral("✎"));
            edit->setAutoRaise(true);
            edit->setMinimumSize(36, 36);
            edit->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(AppColorStyle::primary().name()));
            connect(edit, &QToolButton::clicked, this, [c] { GuardedZone::start(c->showDesktopEditDialog()); });
            line->addWidget(edit);
        }
        m_desktopRows->insertWidget(m_desktopRows->count() - 1, entry);
    }
}

void CustomTablePage::refreshPageStrip()
{
    const CustomTableState &s = m_controller->state;
    const bool pages = s.curDesktopModel && !s.curDesktopModel->pageItems.isEmpty();
    QString key = QStringLiteral("none");
    if (pages) {
        QStringList names;
        for (const MenuPageModel &page : s.curDesktopModel->pageItems)
            names << page.pageName;
        key = QStringLiteral("%1|%2|%3").arg(s.curDesktopIndex).arg(s.curPageIndex).arg(names.join(u'\x1f'));
    }
    if (key == m_shownStrip)
        return;
    m_shownStrip = key;
    while (QLayoutItem *item = m_pageBoxLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!pages) {
        m_pageBox->setFixedHeight(qRound(ScreenUnits::h(90)));
        return;
    }
    m_pageBox->setFixedHeight(qRound(ScreenUnits::h(110)));
    const int count = int(s.curDesktopModel->pageItems.size());
    CustomTableController *c = m_controller.get();
    auto *strip = new PaginationView(s.curDesktopModel->pageItems, std::max(s.curPageIndex + 1, 1), count,
                                     std::min(count, 6), [c](int page) { c->selectPageMenu(page - 1); },
                                     QStringLiteral("editor"), m_pageBox);
    m_pageBoxLayout->addWidget(strip);
}

void CustomTablePage::refreshMenuForm()
{
    const CustomTableState &s = m_controller->state;
    const bool pages = s.curDesktopModel && !s.curDesktopModel->pageItems.isEmpty();
    const MenuPositionModel *selected = m_controller->curSelModel();
    m_formPages->setCurrentIndex(!pages ? 0 : selected ? 2 : 1);
    if (!selected)
        return;
    if (m_product->text() != s.productText)
        m_product->setText(s.productText);
    if (!m_fontSize->hasFocus() && m_fontSize->text() != s.fontSizeText)
        m_fontSize->setText(s.fontSizeText);
    const QString colours[] = {selected->textColor, selected->backgroundColor, selected->borderColor};
    for (int i = 0; i < 3; ++i) {
        const QColor colour = QColor::fromRgba(HexColor::fromHex(colours[i]).argb());
        const QString outline = isWhiteColor(colours[i]) ? (i == 0 ? QStringLiteral("#9E9E9E") : QStringLiteral("#D6D6D6"))
                                                         : QStringLiteral("transparent");
        const QString fill = QStringLiteral("rgba(%1, %2, %3, %4)")
                                 .arg(colour.red())
                                 .arg(colour.green())
                                 .arg(colour.blue())
                                 .arg(colour.alpha());
        m_swatches[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 6px; }").arg(fill, outline));
    }
}

void CustomTablePage::goBack()
{
    if (m_controller->state.isDirty) {
        GuardedZone::start(m_controller->checkDirty());
        return;
    }
    auto *main = qobject_cast<MainWindow *>(window());
    if (!main)
        main = MainWindow::primary();
    if (main)
        main->navigator()->removePage(this, {});
}
