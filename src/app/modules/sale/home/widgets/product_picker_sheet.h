#pragma once

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppInputField;
class HomeController;
class PanelProductWidget;

// The phone's product picker: a sheet from the bottom with a search field
// over the product panel. A tap adds the product as the grid does; the sheet
// stays for the next one until its close button or a tap outside.
class ProductPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit ProductPickerSheet(HomeController *controller, QWidget *parent = nullptr);
    ~ProductPickerSheet() override;

    PanelProductWidget *panel() const { return m_panel; }
    AppInputField *search() const;

    // Opens the sheet as wide as the window and awaits its closing.
    static QCoro::Task<> show(HomeController *controller);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();
    void fitRows();
    QCoro::Task<> reloadPage();
    void submitSearch(const QString &text);
    void giveFocusBack();

    QPointer<HomeController> m_controller;
    // Owned by the sheet's header, which may go before the sheet does.
    QPointer<AppInputField> m_search;
    PanelProductWidget *m_panel;
    QPropertyNotifier m_searchText;
    // One reload at a time: the model's loads must not overlap.
    bool m_reloading = false;
    bool m_reloadAgain = false;
};
