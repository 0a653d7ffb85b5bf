#pragma once

#include "data/model/custom_table/desktop_model.h"
#include "event_bus/event_bus_util.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

// One page tile or arrow of the page strip, painted by the strip.
class PaginationTile : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { page, previous, next };
    PaginationTile(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    int page() const { return m_page; }
    bool isCurrent() const { return m_current; }
    void setPage(int page, QString name, bool current);
    // The font the names are drawn in, and the room between name and edge.
    static QFont nameFont();
    static constexpr int namePadding = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    int m_page = 0;
    bool m_current = false;
};

// The strip of page tiles under a desktop. Its numbers are its own once it
// is made: afterwards only update events of its tag change them, so whoever
// changes the pages by other means fires one.
class PaginationView : public QWidget {
    Q_OBJECT
public:
    PaginationView(QList<MenuPageModel> pageList, int curPage, int totalPages, int maxShowPages,
                   std::function<void(int page)> onPageChanged, QString tag,
                   QWidget *parent = nullptr);

    // The names are always the latest pages handed over.
    void setPageList(QList<MenuPageModel> pageList);

    int curPage() const { return m_curPage; }
    int totalPages() const { return m_totalPages; }
    int maxShowPages() const { return m_maxShowPages; }
    const QString &tag() const { return m_tag; }
    // The tiles of the group on show, first page first.
    QList<PaginationTile *> tiles() const { return m_tiles; }
    PaginationTile *previousButton() const { return m_previous; }
    PaginationTile *nextButton() const { return m_next; }

    int groupStartPage() const;
    int groupEndPage() const;

private:
    void updateData(int curPage, int maxShowPages, int totalPages);
    void goToPage(int page);
    void buildPaginationControls();

    QList<MenuPageModel> m_pageList;
    int m_curPage = 1;
    int m_totalPages = 0;
    int m_maxShowPages = 0;
    std::function<void(int)> m_onPageChanged;
    QString m_tag;
    QHBoxLayout *m_row;
    QList<PaginationTile *> m_tiles;
    PaginationTile *m_previous;
    PaginationTile *m_next;
    EventSubscription m_updates;
};
