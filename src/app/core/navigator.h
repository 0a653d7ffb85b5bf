#pragma once

#include "core/await_finished.h"
#include "core/binding_scope.h"
#include "core/overlay_layer.h"
#include "core/route.h"
#include "core/route_result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;

// The named routes of one window over its page stack. A route's middlewares
// run before its bindings; the first redirect wins, and the requested
// route's bindings and page are then never made.
class Navigator : public QObject {
    Q_OBJECT
public:
    Navigator(QStackedWidget *pages, OverlayLayer *overlays, QObject *parent = nullptr);
    ~Navigator() override;

    void setRoutes(std::vector<RouteEntry> routes);
    // 0 switches the entry animations off (tests).
    void setTransitionDuration(int msecs) { m_transitionMsecs = msecs; }
    int transitionDuration() const { return m_transitionMsecs; }

    // Completes when the pushed route leaves the stack, with the result given
    // to back(); nothing when it left without one (or was redirected).
    template<typename Args, typename Result>
    QCoro::Task<std::optional<Result>> push(Route<Args, Result> route, Args arguments = Args{})
    {
        QPointer<RouteResult> pending = pushNamed(settingsOf(route, std::move(arguments)));
        std::optional<Result> result = co_await awaitResult<Result>(pending);
        co_return result;
    }
    template<typename Args, typename Result>
    void replace(const Route<Args, Result> &route, Args arguments = Args{})
    {
        replaceNamed(settingsOf(route, std::move(arguments)));
    }
    template<typename Args, typename Result>
    void offAll(const Route<Args, Result> &route, Args arguments = Args{})
    {
        offAllNamed(settingsOf(route, std::move(arguments)));
    }
    // Opens route after removing every route above the topmost named keep.
    template<typename Args, typename Result>
    void offUntil(const Route<Args, Result> &route, const QString &keep, Args arguments = Args{})
    {
        offUntilNamed(settingsOf(route, std::move(arguments)), keep);
    }

    // Nullptr when no route opened (a name not in the table).
    QPointer<RouteResult> pushNamed(RouteSettings settings);
    // A page that is no route of the table (no bindings, no middlewares),
    // pushed under the given name; the stack owns it from here.
    QPointer<RouteResult> pushPage(const QString &name, QWidget *page);
    // Takes the page's own route off the stack: a pop when it is on top,
    // else a removal that leaves the routes above it as they are. False when
    // the page is on no route or its route is the last one.
    bool removePage(const QWidget *page, std::any result = {});
    // The page of the top route; nullptr on an empty stack.
    QWidget *currentPage() const;
    void replaceNamed(RouteSettings settings);
    void offAllNamed(RouteSettings settings);
    void offUntilNamed(RouteSettings settings, const QString &keep);

    // Closes the topmost overlay entry first, else pops the top route with
    // result. False when there was nothing to close (the last route stays).
    bool back(std::any result = {});
    // Pops routes until name is on top.
    void popUntil(const QString &name);

    QString currentRoute() const;
    QStringList routeNames() const;
    OverlayLayer *overlays() const { return m_overlays; }

signals:
    // A pop uncovered another route (not emitted for replace or off-all).
    void routePopped(const QString &popped, const QString &uncovered);

private:
    struct StackEntry {
        QString name;
        QPointer<QWidget> page;
        std::unique_ptr<BindingScope> scope;
        QPointer<RouteResult> result;
        RouteTransition transition = RouteTransition::fade;
    };

    template<typename Args, typename Result>
    static RouteSettings settingsOf(const Route<Args, Result> &route, Args arguments)
    {
        RouteSettings settings;
        settings.name = QString::fromLatin1(route.name);
        settings.arguments = std::move(arguments);
        return settings;
    }

    const RouteEntry *entryOf(const QString &name) const;
    std::optional<RouteSettings> resolve(RouteSettings requested) const;
    std::unique_ptr<StackEntry> make(const RouteSettings &settings);
    void showTop(bool entering);
    void animateEntry(const StackEntry &entry);
    void dismiss(std::unique_ptr<StackEntry> entry, std::any result);

    QPointer<QStackedWidget> m_pages;
    QPointer<OverlayLayer> m_overlays;
    std::map<QString, RouteEntry> m_routes;
    std::vector<std::unique_ptr<StackEntry>> m_stack;
    int m_transitionMsecs = 250;
};
