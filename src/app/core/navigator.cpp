/*
 * Keeps a stack of routes, each with its page, binding scope and result, and shows the top one in
 * the page widget. A named request goes through resolve(), which follows middleware redirects,
 * then make() builds the entry and showTop() brings up its page. Entries that leave go through
 * dismiss(), which closes the scope, removes the page and completes the result. When another route
 * takes over, it is shown before the old one is dismissed. back() serves an open overlay before it
 * touches the stack.
 */
#include "navigator.h"

#include "core/overlay_layer.h"

#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QStackedWidget>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcNavigator, "pos.app.navigator")

// A table that redirects in a circle must not hang the window.
constexpr int maxRedirects = 8;
} // namespace

Navigator::Navigator(QStackedWidget *pages, OverlayLayer *overlays, QObject *parent)
    : QObject(parent), m_pages(pages), m_overlays(overlays)
{
}

Navigator::~Navigator()
{
    // Each entry is off the stack before it is dismissed, so code run by the dismissal no longer
    // finds it there. Pending results finish without a value.
    while (!m_stack.empty()) {
        std::unique_ptr<StackEntry> entry = std::move(m_stack.back());
        m_stack.pop_back();
        dismiss(std::move(entry), {});
    }
}

void Navigator::setRoutes(std::vector<RouteEntry> routes)
{
    m_routes.clear();
    for (RouteEntry &route : routes) {
        // Copied because the same call moves the route away. Of two routes with one name, the
        // later wins.
        const QString name = route.name;
        m_routes.insert_or_assign(name, std::move(route));
    }
}

const RouteEntry *Navigator::entryOf(const QString &name) const
{
    // The pointer leads into m_routes and holds only until setRoutes() clears the table.
    const auto it = m_routes.find(name);
    return it == m_routes.end() ? nullptr : &it->second;
}

std::optional<RouteSettings> Navigator::resolve(RouteSettings requested) const
{
    // Up to eight redirects are followed, as hop runs from 0 to 8 and the last pass can still
    // accept its target. A ninth redirect gives up.
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        const RouteEntry *entry = entryOf(requested.name);
        if (!entry) {
            qCWarning(lcNavigator) << "No route" << requested.name;
            return std::nullopt;
        }
        std::optional<RouteSettings> redirect;
        for (const std::shared_ptr<RouteMiddleware> &middleware : entry->middlewares) {
            redirect = middleware->redirect(requested);
            if (redirect)
                break;
        }
        if (!redirect)
            return requested;
        // A stay answer opens nothing, and the callers then leave the stack as it is.
        if (redirect->isStay())
            return std::nullopt;
        // The target goes round again, so its own middlewares are asked too.
        requested = std::move(*redirect);
    }
    qCWarning(lcNavigator) << "Too many redirects at" << requested.name;
    return std::nullopt;
}

std::unique_ptr<Navigator::StackEntry> Navigator::make(const RouteSettings &settings)
{
    // The name must come from resolve(), which has already found it in the table.
    const RouteEntry *route = entryOf(settings.name);
    auto entry = std::make_unique<StackEntry>();
    entry->name = settings.name;
    entry->scope = std::make_unique<BindingScope>();
    // The bindings fill the scope before the page is built.
    for (const RouteBinding &binding : route->bindings)
        binding(*entry->scope);
    entry->page = route->page(settings.arguments);
    if (entry->page)
        m_pages->addWidget(entry->page);
    entry->result = new RouteResult(this);
    entry->transition = route->transition;
    return entry;
}

void Navigator::showTop(bool entering)
{
    if (m_stack.empty() || !m_stack.back()->page)
        return;
    StackEntry &top = *m_stack.back();
    m_pages->setCurrentWidget(top.page);
    if (entering && m_transitionMsecs > 0)
        animateEntry(top);
    // A route uncovered by a pop comes here with entering false and is not told again that it is
    // shown.
    if (entering)
        top.scope->screenShown();
}

void Navigator::animateEntry(const StackEntry &entry)
{
    QWidget *page = entry.page;
    if (entry.transition == RouteTransition::fade) {
        auto *effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(m_transitionMsecs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<QWidget> guarded = page;
        connect(fade, &QPropertyAnimation::finished, this, [guarded] {
            if (guarded)
                guarded->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // The slides move the page in from one edge to where the stack put it.
    // A page just added may not be laid out yet: the stack's area counts.
    const QRect area = m_pages->contentsRect();
    const QPoint end = area.topLeft();
    QPoint start = end;
    // In an area 800 wide at x 0, fromRight starts the page at x 800 and fromLeft at -800; both
    // end at 0.
    switch (entry.transition) {
    case RouteTransition::fromLeft:
        start.rx() -= area.width();
        break;
    case RouteTransition::fromRight:
        start.rx() += area.width();
        break;
    case RouteTransition::fromTop:
        start.ry() -= area.height();
        break;
    case RouteTransition::fade:
        break;
    }
    // The page owns the animation, so a page deleted halfway takes it along.
    auto *slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(m_transitionMsecs);
    slide->setStartValue(start);
    slide->setEndValue(end);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::dismiss(std::unique_ptr<StackEntry> entry, std::any result)
{
    // Controllers close before the pusher continues with the result, so it
    // finds the route's registrations gone.
    entry->scope->close();
    // The page may already have been destroyed elsewhere, which clears the pointer. Otherwise
    // deletion waits for the event loop, because the call may come from one of the page's own
    // handlers.
    if (entry->page) {
        if (m_pages)
            m_pages->removeWidget(entry->page);
        entry->page->hide();
        entry->page->deleteLater();
    }
    if (entry->result) {
        entry->result->finish(std::move(result));
        entry->result->deleteLater();
    }
}

QPointer<RouteResult> Navigator::pushNamed(RouteSettings settings)
{
    std::optional<RouteSettings> resolved = resolve(std::move(settings));
    if (!resolved)
        return nullptr;
    m_stack.push_back(make(*resolved));
    // Taken before showTop(), because the entry may no longer be the last one if showing it
    // changes the stack.
    QPointer<RouteResult> result = m_stack.back()->result;
    showTop(true);
    return result;
}

QPointer<RouteResult> Navigator::pushPage(const QString &name, QWidget *page)
{
    auto entry = std::make_unique<StackEntry>();
    entry->name = name;
    // The empty scope lets dismiss() treat this entry like a route of the table. Its transition is
    // the default fade.
    entry->scope = std::make_unique<BindingScope>();
    entry->page = page;
    if (page)
        m_pages->addWidget(page);
    entry->result = new RouteResult(this);
    m_stack.push_back(std::move(entry));
    QPointer<RouteResult> result = m_stack.back()->result;
    showTop(true);
    return result;
}

bool Navigator::removePage(const QWidget *page, std::any result)
{
    if (!page || m_stack.size() < 2)
        return false;
    const auto it = std::find_if(m_stack.begin(), m_stack.end(),
                                 [page](const auto &entry) { return entry->page == page; });
    if (it == m_stack.end())
        return false;
    // Must be asked before erase(), which invalidates the iterator.
    const bool onTop = std::next(it) == m_stack.end();
    std::unique_ptr<StackEntry> removed = std::move(*it);
    m_stack.erase(it);
    const QString removedName = removed->name;
    // With A, B, C on the stack, removing C shows B and emits routePopped for C and B. Removing B
    // leaves C showing and emits nothing.
    if (onTop)
        showTop(false);
    dismiss(std::move(removed), std::move(result));
    if (onTop)
        emit routePopped(removedName, currentRoute());
    return true;
}

QWidget *Navigator::currentPage() const
{
    return m_stack.empty() ? nullptr : m_stack.back()->page.data();
}

void Navigator::replaceNamed(RouteSettings settings)
{
    // Resolved before the stack is touched, so a refused request keeps the current route.
    std::optional<RouteSettings> resolved = resolve(std::move(settings));
    if (!resolved)
        return;
    std::unique_ptr<StackEntry> replaced;
    if (!m_stack.empty()) {
        replaced = std::move(m_stack.back());
        m_stack.pop_back();
    }
    // The old route's scope is still open while the new one is made; it closes in dismiss() below.
    m_stack.push_back(make(*resolved));
    showTop(true);
    if (replaced)
        dismiss(std::move(replaced), {});
}

void Navigator::offAllNamed(RouteSettings settings)
{
    offUntilNamed(std::move(settings), QString());
}

void Navigator::offUntilNamed(RouteSettings settings, const QString &keep)
{
    std::optional<RouteSettings> resolved = resolve(std::move(settings));
    if (!resolved)
        return;
    std::vector<std::unique_ptr<StackEntry>> removed;
    // With A, B, C and keep A, both C and B go and the new route lands on A. An empty or unknown
    // keep empties the stack.
    while (!m_stack.empty() && (keep.isEmpty() || m_stack.back()->name != keep)) {
        removed.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
    }
    m_stack.push_back(make(*resolved));
    showTop(true);
    for (std::unique_ptr<StackEntry> &entry : removed)
        dismiss(std::move(entry), {});
}

bool Navigator::back(std::any result)
{
    // The result then goes to the overlay entry, not to the route beneath.
    if (m_overlays && m_overlays->topmost())
        return m_overlays->closeTopmost(std::move(result));
    if (m_stack.size() < 2)
        return false;
    std::unique_ptr<StackEntry> popped = std::move(m_stack.back());
    m_stack.pop_back();
    showTop(false);
    const QString poppedName = popped->name;
    dismiss(std::move(popped), std::move(result));
    emit routePopped(poppedName, currentRoute());
    return true;
}

void Navigator::popUntil(const QString &name)
{
    // An open overlay uses up a pass, since back() closes it first. If no route has the name, the
    // popping stops at the last route.
    while (m_stack.size() > 1 && m_stack.back()->name != name) {
        if (!back())
            return;
    }
}

QString Navigator::currentRoute() const
{
    return m_stack.empty() ? QString() : m_stack.back()->name;
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const std::unique_ptr<StackEntry> &entry : m_stack)
        names.append(entry->name);
    return names;
}
