#pragma once

#include "common/json.h"

#include <QList>

#include <any>
#include <functional>
#include <utility>
#include <vector>

// A list of records of one type, held without naming the type, so that the
// pull and upload loops are compiled once and each table adds only a few
// small functions of its own.
class AnyRecords {
public:
    AnyRecords() = default;

    template<typename T> static AnyRecords of(QList<T> records)
    {
        AnyRecords list;
        list.m_list = std::move(records);
        list.m_size = &sizeOf<T>;
        list.m_retain = &retainOf<T>;
        return list;
    }

    // The list as the type it was made of.
    template<typename T> QList<T> &get() { return *std::any_cast<QList<T>>(&m_list); }
    template<typename T> const QList<T> &get() const { return *std::any_cast<QList<T>>(&m_list); }
    template<typename T> QList<T> take() && { return std::move(get<T>()); }

    qsizetype size() const { return m_size ? m_size(m_list) : 0; }
    bool isEmpty() const { return size() == 0; }
    // Keeps the records whose flag is set, in order, without moving the list.
    void retain(const std::vector<bool> &kept)
    {
        if (m_retain)
            m_retain(m_list, kept);
    }

private:
    template<typename T> static qsizetype sizeOf(const std::any &list)
    {
        return std::any_cast<const QList<T> &>(list).size();
    }
    template<typename T> static void retainOf(std::any &list, const std::vector<bool> &kept)
    {
        QList<T> &items = *std::any_cast<QList<T>>(&list);
        qsizetype next = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!kept[std::size_t(i)])
                continue;
            if (next != i)
                items[next] = std::move(items[i]);
            ++next;
        }
        items.remove(next, items.size() - next);
    }

    std::any m_list;
    qsizetype (*m_size)(const std::any &) = nullptr;
    void (*m_retain)(std::any &, const std::vector<bool> &) = nullptr;
};

// How a list of records is read element by element: an empty list of the
// type, and the step that reads one JSON element into it (throws when the
// element is no such record).
struct AnyListReader {
    std::function<AnyRecords()> empty;
    std::function<void(AnyRecords &, const Json &)> append;

    template<typename T> static AnyListReader of(std::function<T(const Json &)> reader)
    {
        return {[] { return AnyRecords::of(QList<T>()); },
                [reader = std::move(reader)](AnyRecords &list, const Json &element) {
                    list.get<T>().append(reader(element));
                }};
    }
};
