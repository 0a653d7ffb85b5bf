#pragma once

#include <QObject>

#include <any>

// The result of one pushed route, given when the route leaves the stack
// (empty when it left without one).
class RouteResult : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RouteResult() override;

    void finish(std::any result);
    bool isFinished() const { return m_finished; }
    const std::any &result() const { return m_result; }

signals:
    void finished(const std::any &result);

private:
    std::any m_result;
    bool m_finished = false;
};
