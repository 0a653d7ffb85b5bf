#pragma once

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class BindingScope;
class QWidget;

// A route name with the type of its argument and of the result its screen
// gives back when it is popped. Routes without a result use NoResult.
using NoResult = std::monostate;
struct NoArguments {};

template<typename Args = NoArguments, typename Result = NoResult>
struct Route {
    using Arguments = Args;
    using ResultType = Result;
    const char *name;
};

// A route opened by name; arguments holds the route's Args (or nothing).
struct RouteSettings {
    QString name;
    std::any arguments;

    // A redirect that keeps the current route: the request is dropped.
    static RouteSettings stay() { return {}; }
    bool isStay() const { return name.isEmpty(); }
};

class RouteMiddleware {
public:
    virtual ~RouteMiddleware() = default;
    // The route to open instead, or nothing to open the requested one.
    virtual std::optional<RouteSettings> redirect(const RouteSettings &requested) = 0;
};

enum class RouteTransition { fade, fromLeft, fromRight, fromTop };

using RouteBinding = std::function<void(BindingScope &)>;

// One row of a route table. The page is made after the bindings ran, from
// the route's arguments (empty when the route was opened without any).
struct RouteEntry {
    QString name;
    std::function<QWidget *(const std::any &arguments)> page;
    std::vector<RouteBinding> bindings;
    std::vector<std::shared_ptr<RouteMiddleware>> middlewares;
    RouteTransition transition = RouteTransition::fade;
};

// A row whose page takes the route's typed arguments; a route opened without
// arguments gets default ones.
template<typename Args, typename Result, typename PageFactory>
RouteEntry makeRouteEntry(const Route<Args, Result> &route, PageFactory page,
                          std::vector<RouteBinding> bindings = {},
                          std::vector<std::shared_ptr<RouteMiddleware>> middlewares = {},
                          RouteTransition transition = RouteTransition::fade)
{
    return RouteEntry{
        .name = QString::fromLatin1(route.name),
        .page = [page = std::move(page)](const std::any &arguments) -> QWidget * {
            if (const auto *typed = std::any_cast<Args>(&arguments))
                return page(*typed);
            return page(Args{});
        },
        .bindings = std::move(bindings),
        .middlewares = std::move(middlewares),
        .transition = transition,
    };
}
