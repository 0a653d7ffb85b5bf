#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/pos_error.h"
#include "common/service_locator.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <typeinfo>
#include <utility>

// The data an action answers: one record or a list of records, each with a
// JSON form. It is kept as it is, so that a caller on the same terminal gets
// the handler's own object back, while the server node sends its JSON form.
class ActionData {
public:
    template<typename R> static ActionData of(R record)
    {
        ActionData data;
        data.m_toJson = [](const std::any &value) {
            return std::any_cast<const R &>(value).toJson();
        };
        data.m_value = std::move(record);
        return data;
    }

    template<typename R> static ActionData ofList(QList<R> records)
    {
        ActionData data;
        data.m_isList = true;
        data.m_toJson = [](const std::any &value) {
            Json array = Json::array();
            for (const R &record : std::any_cast<const QList<R> &>(value))
                array.push_back(record.toJson());
            return array;
        };
        data.m_value = std::move(records);
        return data;
    }

    bool isList() const { return m_isList; }
    // An object for one record, a list of objects for a list.
    Json toJson() const { return m_toJson(m_value); }

    // Throws PosError when the data is not an R (or a list of R).
    template<typename R> R as() const { return cast<R>(); }
    template<typename R> QList<R> asList() const { return cast<QList<R>>(); }

private:
    template<typename V> V cast() const
    {
        if (const V *value = std::any_cast<V>(&m_value))
            return *value;
        throw PosError(QStringLiteral("the action answered %1, not %2")
                           .arg(ServiceLocator::typeName(m_value.type()),
                                ServiceLocator::typeName(typeid(V))));
    }

    std::any m_value;
    std::function<Json(const std::any &)> m_toJson;
    bool m_isList = false;
};

// One named action that a data service answers on behalf of other terminals.
struct CustomActionHandler {
    using Request = std::any;

    QString actionName;
    // Takes what requestConverter made.
    std::function<QCoro::Task<ApiResponse<ActionData>>(Request)> actionHandler;
    std::function<Request(const Json &)> requestConverter;

    // A handler of a typed request, read with `converter` from the request map.
    template<typename Req>
    static CustomActionHandler
    make(QString actionName, std::function<QCoro::Task<ApiResponse<ActionData>>(Req)> handler,
         std::function<Req(const Json &)> converter)
    {
        CustomActionHandler action;
        action.actionName = std::move(actionName);
        action.requestConverter = [converter = std::move(converter)](const Json &json) {
            return Request(converter(json));
        };
        action.actionHandler = [handler = std::move(handler)](Request request) {
            return handler(std::any_cast<Req>(std::move(request)));
        };
        return action;
    }
};
