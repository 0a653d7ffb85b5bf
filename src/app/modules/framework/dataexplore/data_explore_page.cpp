/*
 * Builds the data explorer's page: a task area with the waiting-rows counter and the run buttons,
 * above a card of per-table synchronisation marks. The widget tree is made once in the
 * constructor; afterwards property notifiers on the controller's state and on the monitor rewrite
 * labels, swap the pause buttons or rebuild the rows. Presses and the pull gesture go the other
 * way, into the controller's coroutines or the monitor. The builders must run before the notifiers
 * are added, because the notifiers use the widgets they create. The monitor may be null; the page
 * then shows zero rows and no times.
 */
#include "data_explore_page.h"

#include "modules/framework/dataexplore/data_explore_controller.h"
#include "modules/framework/dataexplore/widgets/animated_counter.h"
#include "modules/framework/dataexplore/widgets/sync_icons.h"
#include "modules/framework/login/title_bar.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"

#include "common/service_locator.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// A disc in the primary colour holding the waiting-rows counter.
class WaitingRowsDisc : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The disc takes the shorter side and is centred along the longer one: at 140 by 100 the side
    // is 100, the left edge 20 and the top 0.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColorStyle::primary());
        const qreal side = qMin(width(), height());
        p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

// One column of the marks table. The heading is a text key, looked up only when the header is
// built; the share is the stretch factor that header and rows both give their layouts, which keeps
// the columns in line.
struct VersionColumn {
    const char *heading;
    int share;
    Qt::Alignment alignment;
};

// After the status icon's fixed column.
const VersionColumn s_columns[] = {
    {"data", 3, Qt::AlignLeft | Qt::AlignVCenter}, {"data_version", 2, Qt::AlignCenter},
    {"last_refresh_cache", 2, Qt::AlignCenter},    {"last_submit", 2, Qt::AlignCenter},
    {"fail_reason", 3, Qt::AlignCenter},
};

// Makes a wrapping label without a parent. The caller has to add it to a layout, whose widget then
// owns it.
QLabel *cell(const QString &text, Qt::Alignment alignment, const TextStyle &style, const char *name)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

// A scaled size that a narrow window does not shrink below its design value.
qreal scaledAtLeast(qreal design)
{
    // With a design size of 48, a scaled value of 36 gives 48 and one of 60 gives 60.
    return qMax(design, ScreenUnits::w(design));
}

// At most two lines at the label's width, the rest cut short with trailing dots.
class TwoLineLabel : public QLabel {
public:
    // Keeps the whole text and offers it as the tooltip, but shows nothing yet: text appears with
    // the first resize or an explicit setText.
    explicit TwoLineLabel(QString text)
        : m_full(std::move(text))
    {
        setToolTip(m_full);
    }
    const QString &fullText() const { return m_full; }

protected:
    // Cuts the text anew for each width, starting from the stored full text and not from what the
    // label shows, so a label that grows gets its words back.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const int width = contentsRect().width();
        const QFontMetrics metrics(font());
        // Before the layout has given the label a width there is nothing to cut to, so the full
        // text stands, as it does when it fits on one line.
        if (width <= 0 || metrics.horizontalAdvance(m_full) <= width) {
            setText(m_full);
            return;
        }
        // Only the first line is laid out, to learn where Qt would break it. What follows that
        // break becomes the second line, elided as a whole.
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        const int cut = first.textLength();
        // Trimming drops the space at the break, which would otherwise end the first line or
        // indent the second.
        setText(m_full.left(cut).trimmed() + QLatin1Char('\n') +
                metrics.elidedText(m_full.mid(cut).trimmed(), Qt::ElideRight, width));
    }
    // A zero minimum width lets the column shrink below the text's own width; with QLabel's hint a
    // long reason would push the row wider instead of being cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    QString m_full;
};

QString localTime(const std::optional<QDateTime> &time)
{
    // A run that has no start time shows as "/", so the line keeps its shape.
    return time ? BrannixDateTime::getSecondDetailString(time->toLocalTime()) : QStringLiteral("/");
}

} // namespace

DataExploreScreenWidget::DataExploreScreenWidget(std::shared_ptr<DataExploreController> controller,
                                                 std::shared_ptr<DataSyncMonitorXService> monitor,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_monitor(std::move(monitor))
{
    // The builders below fill m_counter, the run lines, m_list and m_rows. The notifiers and the
    // first refresh use these pointers without a test, so this part has to stay first.
    setObjectName(QStringLiteral("DataExploreScreenWidget"));
    auto *column = new QVBoxLayout(this);
    const int side = qRound(ScreenUnits::w(16));
    const int vertical = qRound(ScreenUnits::h(16));
    column->setContentsMargins(side, vertical, side, vertical);
    column->setSpacing(vertical);
    column->addWidget(_getTaskManagerView());
    column->addWidget(_getDataVersionSection(), 1);

    // The notifier objects are kept because destroying one ends its subscription. As the last
    // declared member, the vector goes before the controller and monitor pointers and before the
    // base class deletes the child widgets, so no callback reaches a deleted label.
    m_notifiers.push_back(
        m_controller->state().versionList.addNotifier([this] { _getVersionItems(); }));
    if (m_monitor) {
        m_notifiers.push_back(m_monitor->bindableToPushDataRows().addNotifier(
            [this] { m_counter->setValue(m_monitor->toPushDataRows()); }));
        m_notifiers.push_back(
            m_monitor->bindableIsPulling().addNotifier([this] { showRunLines(); }));
        m_notifiers.push_back(
            m_monitor->bindableIsPushing().addNotifier([this] { showRunLines(); }));
        m_notifiers.push_back(m_monitor->bindableIsPaused().addNotifier([this] { showPause(); }));
    }
    // A notifier fires on a change, not when it is added, so the present state is put on screen by
    // hand once.
    showRunLines();
    showPause();
    _getVersionItems();
}

// Joins looked-up texts and the start time. When idle the line is the "last_execution" text, a
// colon and the time, or "/" if there was no run; while running, a comma, the running text and the
// same time follow.
QString DataExploreScreenWidget::runLine(const char *runningKey, bool running,
                                         const std::optional<QDateTime> &startTime)
{
    const QString time = localTime(startTime);
    QString line = Texts::lookup("last_execution") + QLatin1Char(':') + time;
    if (running)
        line += QLatin1Char(',') + Texts::lookup(runningKey) + QLatin1Char(':') + time;
    return line;
}

QWidget *DataExploreScreenWidget::_getTaskManagerView()
{
    // The window size is read once, here. A later resize does not switch between the stacked and
    // the side-by-side arrangement.
    const bool mobile = Responsive::isMobile(ScreenUnits::instance()->windowSize());
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("explorerTaskManager"));

    auto *disc = new WaitingRowsDisc;
    disc->setObjectName(QStringLiteral("explorerDisc"));
    const int across = qRound(mobile ? 120 : scaledAtLeast(140));
    disc->setFixedSize(across, across);
    auto *discColumn = new QVBoxLayout(disc);
    discColumn->addStretch(1);
    // The counter opens on the current number without rolling; later changes come through the
    // notifier added in the constructor.
    m_counter = new AnimatedCounter(m_monitor ? m_monitor->toPushDataRows() : 0);
    m_counter->setObjectName(QStringLiteral("explorerCounter"));
    AppTextStyle::h1().withColor(AppColorStyle::onPrimary()).applyTo(m_counter);
    discColumn->addWidget(m_counter);
    auto *rowsText = new QLabel(Texts::lookup("rows_to_submit"));
    rowsText->setAlignment(Qt::AlignCenter);
    AppTextStyle::smallRegular().withColor(AppColorStyle::onPrimary()).applyTo(rowsText);
    discColumn->addWidget(rowsText);
    discColumn->addStretch(1);
    auto *discRoom = new QWidget;
    auto *discRoomLayout = new QVBoxLayout(discRoom);
    const int gap = mobile ? 20 : 48;
    discRoomLayout->setContentsMargins(gap, gap, gap, gap);
    discRoomLayout->addWidget(disc);

    const Qt::Alignment partAlignment = mobile ? Qt::AlignHCenter : Qt::AlignLeft;
    auto *parts = new QWidget;
    auto *partsColumn = new QVBoxLayout(parts);
    partsColumn->setContentsMargins(0, 0, 0, 0);
    partsColumn->setSpacing(0);
    // The key serves twice, as the text to look up and as the button's object name. Each button
    // sits in a small widget of its own that gives it an 8 pixel margin on all sides.
    const auto addButton = [&](const char *key, Buttons kind, QColor background,
                               std::function<void()> pressed) {
        AppButtonSettings settings;
        settings.onPressed = std::move(pressed);
        settings.text = Texts::lookup(key);
        settings.radius = 40;
        settings.width = mobile ? 180 : scaledAtLeast(180);
        settings.height = mobile ? 40 : scaledAtLeast(48);
        settings.backgroundColor = background;
        auto *button = new AppButton(kind, settings);
        button->setObjectName(QString::fromLatin1(key));
        auto *room = new QWidget;
        auto *roomLayout = new QHBoxLayout(room);
        roomLayout->setContentsMargins(8, 8, 8, 8);
        roomLayout->addWidget(button);
        partsColumn->addWidget(room, 0, partAlignment);
    };
    // Takes the member pointer by reference and fills it, so that showRunLines can write to the
    // label later. The label stays empty until then.
    const auto addLine = [&](QLabel *&line, const char *name) {
        line = new QLabel;
        line->setObjectName(QString::fromLatin1(name));
        line->setContentsMargins(qRound(ScreenUnits::w(16)), 0, 0, 0);
        AppTextStyle::smallRegular().applyTo(line);
        partsColumn->addWidget(line, 0, partAlignment);
    };
    const auto gapRow = [&] { partsColumn->addSpacing(qRound(ScreenUnits::h(16))); };
    // A local copy, so that the lambdas capture the shared controller and not this widget; each
    // button then keeps the controller alive. The tasks they start are dropped, which does not
    // stop them: a QCoro task starts at once and runs on without its handle.
    const std::shared_ptr<DataExploreController> controller = m_controller;
    addButton("refresh_cache", Buttons::secondary, {},
              [controller] { controller->refreshCache(); });
    addLine(m_pullLine, "explorerPullLine");
    gapRow();
    addButton("submit_now", Buttons::primary, {}, [controller] { controller->submitNow(); });
    addLine(m_pushLine, "explorerPushLine");
    gapRow();
    addButton("reload_basic_product_data", Buttons::primary, QColor::fromRgba(0xFFFFAA00),
              [controller] { controller->pullBasicProductDataTask(); });

    // The narrow layout returns before the pause panel is considered, so m_pause, m_restart and
    // m_pauseText stay null there.
    if (mobile) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(discRoom, 0, Qt::AlignHCenter);
        layout->addWidget(parts, 0, Qt::AlignHCenter);
        return view;
    }
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(discRoom, 0, Qt::AlignVCenter);
    layout->addWidget(parts, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The panel needs a registered configuration that says test environment; with no configuration
    // it is left out.
    const auto config = ServiceLocator::find<ConfigXService>();
    if (config && config->isTestEnvironment)
        layout->addWidget(syncJobPanel(), 0, Qt::AlignVCenter);
    return view;
}

// Sets the three pause members together, so testing m_pause alone tells whether the panel exists.
// Which of the two buttons shows is left to showPause.
QWidget *DataExploreScreenWidget::syncJobPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("explorerSyncPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, qRound(ScreenUnits::w(64)), 0);
    // One button per state, so each keeps its own icon and colour.
    const int iconSize = qRound(ScreenUnits::w(18));
    const auto addSwitch = [&](AppButton *&button, const char *key, SyncIcons::Kind icon,
                               QColor background, const char *name) {
        AppButtonSettings settings;
        settings.radius = 40;
        settings.text = Texts::lookup(key);
        settings.icon = SyncIcons::icon(icon, iconSize, AppColorStyle::onPrimary());
        settings.backgroundColor = background;
        settings.textStyle = AppTextStyle::smallRegular().withColor(AppColorStyle::onPrimary());
        // The lambda holds its own reference to the monitor; when that is null a press does
        // nothing.
        settings.onPressed = [monitor = m_monitor] {
            if (monitor)
                monitor->pause();
        };
        button = new AppButton(Buttons::primary, settings);
        button->setObjectName(QString::fromLatin1(name));
        column->addWidget(button, 0, Qt::AlignHCenter);
    };
    addSwitch(m_pause, "pause", SyncIcons::Kind::pause, AppColorStyle::error(), "explorerPause");
    addSwitch(m_restart, "restart", SyncIcons::Kind::play, AppColorStyle::accentSuccess(),
              "explorerRestart");
    m_pauseText = new QLabel;
    m_pauseText->setObjectName(QStringLiteral("explorerPauseText"));
    m_pauseText->setAlignment(Qt::AlignCenter);
    AppTextStyle::smallRegular().applyTo(m_pauseText);
    column->addWidget(m_pauseText);
    return panel;
}

// Rewrites both lines whichever flag changed. The start times have no notifier here, so they are
// read when a pulling or pushing flag flips, and a time that changes alone is not shown until the
// next flip.
void DataExploreScreenWidget::showRunLines()
{
    const bool pulling = m_monitor && m_monitor->isPulling();
    const bool pushing = m_monitor && m_monitor->isPushing();
    m_pullLine->setText(
        runLine("pull_is_running", pulling, m_monitor ? m_monitor->pullStartTime() : std::nullopt));
    m_pushLine->setText(
        runLine("push_is_running", pushing, m_monitor ? m_monitor->pushStartTime() : std::nullopt));
}

void DataExploreScreenWidget::showPause()
{
    // This runs on every pause change, also on pages built without the panel.
    if (!m_pause)
        return;
    // Exactly one of the two buttons is visible. A missing monitor counts as not paused.
    const bool paused = m_monitor && m_monitor->isPaused();
    m_pause->setVisible(!paused);
    m_restart->setVisible(paused);
    m_pauseText->setText(Texts::lookup(paused ? "sync_job_is_paused" : "sync_job_is_startup"));
}

QWidget *DataExploreScreenWidget::_getDataVersionSection()
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("explorerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    const int radius = qRound(ScreenUnits::w(12));
    // The id selector limits the rule to the card; without it the white background and the radius
    // would cascade to the child widgets.
    card->setStyleSheet(
        QStringLiteral("#explorerCard { background: white; border-radius: %1px; }").arg(radius));
    // The card takes ownership of the effect. An alpha of 26 out of 255 makes the grey about a
    // tenth opaque.
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(128, 128, 128, 26));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(9);
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_getVersionHeader());

    m_list = new QScrollArea;
    m_list->setObjectName(QStringLiteral("explorerList"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The scroll area and its content are transparent so that the card's white, rounded background
    // shows through.
    m_list->setStyleSheet(
        QStringLiteral("QScrollArea, #explorerRows { background: transparent; }"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("explorerRows"));
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_list->setWidget(content);
    column->addWidget(m_list, 1);
    // The gesture works on m_list, which must exist by now. A refreshed list does not return
    // through this call: it changes versionList, whose notifier rebuilds the rows.
    const std::shared_ptr<DataExploreController> controller = m_controller;
    m_pull = new PullToRefresh(
        m_list, [controller] { return controller->fetchVersionInfo(); }, 2.5);
    return card;
}

QWidget *DataExploreScreenWidget::_getVersionHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("explorerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The same radius as the card's, because the header covers the card's top corners and square
    // ones would hide the rounding.
    const int radius = qRound(ScreenUnits::w(12));
    header->setStyleSheet(
        QStringLiteral("#explorerHeader { background: #F5F5F5; border-top-left-radius: %1px; "
                       "border-top-right-radius: %1px; }")
            .arg(radius));
    auto *row = new QHBoxLayout(header);
    const int w = qRound(ScreenUnits::w(16));
    const int h = qRound(ScreenUnits::h(16));
    row->setContentsMargins(w, h, w, h);
    // Leaves the room that the status icon takes in each row; its width has to match the icon's
    // fixed width in _getVersionItem.
    row->addSpacing(qRound(scaledAtLeast(30)));
    const TextStyle style = AppTextStyle::normalSemibold().withColor(QColor(0x61, 0x61, 0x61));
    for (const VersionColumn &column : s_columns)
        row->addWidget(
            cell(Texts::lookup(column.heading), column.alignment, style, "explorerHeading"),
            column.share);
    return header;
}

// Throws away the whole content and builds it again from the current list, so no row has to be
// matched with its earlier self. It runs once from the constructor and then on each change of
// versionList.
void DataExploreScreenWidget::_getVersionItems()
{
    // takeAt gives up ownership of the layout item, so it is deleted here, while its widget waits
    // for the event loop in case one of its events is still being handled. The trailing stretch
    // has no widget, hence the test.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const QList<DbVersion> &rows = m_controller->state().versionList.value();
    if (rows.isEmpty()) {
        // "no_data" has no row in the tables: the key shows.
        QLabel *none = cell(Texts::lookup("no_data"), Qt::AlignCenter,
                            AppTextStyle::normalRegular().withColor(QColor(0x9E, 0x9E, 0x9E)),
                            "explorerNoData");
        const int gap = qRound(ScreenUnits::w(40));
        none->setContentsMargins(gap, gap, gap, gap);
        m_rows->addWidget(none);
        m_rows->addStretch(1);
        return;
    }
    // Dividers go between rows only: three rows make two dividers and, with the stretch, six
    // layout items.
    for (int index = 0; index < rows.size(); ++index) {
        if (index > 0) {
            auto *divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setAttribute(Qt::WA_StyledBackground);
            divider->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
            m_rows->addWidget(divider);
        }
        m_rows->addWidget(_getVersionItem(index));
    }
    // The stretch takes the spare height and keeps a short list at the top of the card.
    m_rows->addStretch(1);
}

// The index must be valid for the current list. The reference into that list holds because nothing
// changes the property while the row is being built.
QWidget *DataExploreScreenWidget::_getVersionItem(int index)
{
    const DbVersion &version = m_controller->state().versionList.value().at(index);
    auto *item = new QWidget;
    item->setObjectName(QStringLiteral("explorerRow"));
    item->setProperty("rowIndex", index);
    item->setAttribute(Qt::WA_StyledBackground);
    // Counting from zero, rows 0, 2 and 4 are white and rows 1, 3 and 5 grey.
    item->setStyleSheet(
        QStringLiteral("#explorerRow { background: %1; }")
            .arg(index % 2 == 1 ? QStringLiteral("#F8F9FA") : QStringLiteral("white")));
    auto *row = new QHBoxLayout(item);
    const int w = qRound(ScreenUnits::w(16));
    const int h = qRound(ScreenUnits::h(12));
    row->setContentsMargins(w, h, w, h);

    // An absent reason and an empty one both count as success; this one flag picks the icon, its
    // colour and the colour of the reason text.
    const QString reason = version.reason.value_or(QString());
    const bool failed = !reason.isEmpty();
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("explorerStatus"));
    icon->setProperty("failed", failed);
    icon->setFixedWidth(qRound(scaledAtLeast(30)));
    const int iconSize = qRound(scaledAtLeast(16));
    icon->setPixmap(
        SyncIcons::icon(failed ? SyncIcons::Kind::errorOutline : SyncIcons::Kind::checkCircle,
                        iconSize,
                        failed ? AppColorStyle::accentDanger() : AppColorStyle::accentSuccess())
            .pixmap(iconSize, iconSize));
    row->addWidget(icon);

    TextStyle tableStyle = AppTextStyle::normalRegular().withColor(QColor(0x42, 0x42, 0x42));
    tableStyle.weight = AppFontWeight::medium;
    const TextStyle timeStyle = AppTextStyle::smallRegular().withColor(QColor(0x75, 0x75, 0x75));
    // The cells follow the order of s_columns by position, so adding or moving a column there
    // means changing this method too. A row without an id looks up an empty key.
    row->addWidget(cell(Texts::lookup(version.id.value_or(QString())), s_columns[0].alignment,
                        tableStyle, "explorerTable"),
                   s_columns[0].share);
    row->addWidget(cell(version.getLastEditAt(), Qt::AlignCenter, timeStyle, "explorerEdit"),
                   s_columns[1].share);
    row->addWidget(cell(version.getLastPullAt(), Qt::AlignCenter, timeStyle, "explorerPull"),
                   s_columns[2].share);
    row->addWidget(cell(version.getLastPushAt(), Qt::AlignCenter, timeStyle, "explorerPush"),
                   s_columns[3].share);
    auto *why = new TwoLineLabel(reason);
    why->setObjectName(QStringLiteral("explorerReason"));
    why->setAlignment(Qt::AlignCenter);
    AppTextStyle::smallRegular()
        .withColor(failed ? QColor(0xE5, 0x39, 0x35) : QColor(0x75, 0x75, 0x75))
        .applyTo(why);
    // The constructor only stores the reason. Setting it here gives the label text to size itself
    // by, until the first resize replaces it with the cut version.
    why->setText(reason);
    row->addWidget(why, s_columns[4].share);
    return item;
}

DataExplorePage::DataExplorePage(std::shared_ptr<DataExploreController> controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DataExplorePage"));
    // The controller is copied and not moved: the second argument reads it as well, and the order
    // in which arguments are evaluated is not fixed.
    m_body = new DataExploreScreenWidget(controller, controller->monitor());
    QivScaffoldSettings frame;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    frameTitledPage(this, Texts::lookup("data_explore"), m_body, frame);
}
