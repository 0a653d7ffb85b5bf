/*
 * Replaces the on-screen dialogs in tests with answers that are ready at once, so no override ever
 * waits. The overrides share one queue, and an answer is matched to a question by its turn alone,
 * so answers have to be queued in the order the questions will come. An answer of the wrong type
 * is used up and counts as closed.
 */
#pragma once

#include "modules/framework/custom_table/custom_table_dialogs.h"

#include <QStringList>

#include <deque>
#include <variant>

// Answers the layout editor's questions from a script and writes down each
// question: "confirm <text>", "message <text>", "pageName <title>|<proposed>",
// "desktopForm <name>|<rows>|<columns>|<delete shown>|<counts editable>",
// "chooseProduct <n>", "pickColor <#aarrggbb>". An unscripted question is
// answered as closed.
class ScriptedCustomTableDialogs : public CustomTableDialogs {
public:
    using Answer = std::variant<std::monostate, bool, QString, QStringList, int, QColor>;

    // Queue an empty Answer to have one question closed between two that are answered.
    void answer(Answer next) { m_answers.push_back(std::move(next)); }
    QStringList asks;

    QCoro::Task<bool> confirm(QString message, QString, QString) override
    {
        asks << QStringLiteral("confirm ") + message;
        const Answer a = take();
        co_return std::holds_alternative<bool>(a) && std::get<bool>(a);
    }
    // Takes nothing from the queue, so a waiting answer is kept for the next question.
    QCoro::Task<> message(QString text) override
    {
        asks << QStringLiteral("message ") + text;
        co_return;
    }
    QCoro::Task<std::optional<QString>> pageName(QString title, QString proposed) override
    {
        asks << QStringLiteral("pageName %1|%2").arg(title, proposed);
        const Answer a = take();
        if (std::holds_alternative<QString>(a))
            co_return std::get<QString>(a);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QStringList>> desktopForm(DesktopFormValues v) override
    {
        // A form for Drinks with 5 rows and 6 columns, no delete button and fixed counts is noted
        // as "desktopForm Drinks|5|6|-|fixed".
        asks << QStringLiteral("desktopForm %1|%2|%3|%4|%5")
                    .arg(v.name, v.rows, v.columns, v.deleteShown ? "delete" : "-",
                         v.countsEditable ? "editable" : "fixed");
        const Answer a = take();
        if (std::holds_alternative<QStringList>(a))
            co_return std::get<QStringList>(a);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<MaterialInfoBrief>> chooseProduct(QList<MaterialInfoBrief> products) override
    {
        asks << QStringLiteral("chooseProduct %1").arg(products.size());
        const Answer a = take();
        // The answer is an index from 0. One outside the list gives a default-constructed product,
        // which is not the same as closing the dialog.
        if (std::holds_alternative<int>(a))
            co_return products.value(std::get<int>(a));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QColor>> pickColor(QColor start) override
    {
        asks << QStringLiteral("pickColor ") + start.name(QColor::HexArgb);
        const Answer a = take();
        if (std::holds_alternative<QColor>(a))
            co_return std::get<QColor>(a);
        co_return std::nullopt;
    }

private:
    Answer take()
    {
        // The empty Answer holds std::monostate, which matches none of the types the callers test
        // for.
        if (m_answers.empty())
            return {};
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    std::deque<Answer> m_answers;
};
