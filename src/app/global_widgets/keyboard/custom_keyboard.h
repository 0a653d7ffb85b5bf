#pragma once

// The strip accessor converts its QPointer, which needs the whole class.
#include "core/overlay_layer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <functional>
#include <initializer_list>

#include <QLineEdit>
class QWidget;

// What an on-screen keyboard does to the field being edited.
class KeyboardController : public QObject {
    Q_OBJECT
public:
    explicit KeyboardController(QLineEdit *field, QObject *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString text() const;
    // The selection's anchor and the caret; equal when nothing is selected.
    int selectionBase() const;
    int selectionExtent() const;

    // Replaces the selection (or stands at the caret); the caret goes after it.
    void insertText(const QString &text);
    // Nothing at base 0; else one character before the caret, or the selection.
    void deleteOne();
    void setValue(const QString &text, int caret);
    // As a system keyboard's done key: the field's submit signals, then the
    // field lets the focus go.
    void sendDone();
    // Hides the strip; the field keeps its text.
    void requestHide();
    // The Delete key: deleteOne, or empties the field at base 0.
    void clearOrDelete();

    // The Done key: the scanner capture asks for the focus back, then the
    // field gets its done action.
    static void done(KeyboardController *controller, QWidget *context);
    // The Close key: hides the strip, no done action.
    static void close(KeyboardController *controller, QWidget *context);

signals:
    void hideRequested();

private:
    QPointer<QLineEdit> m_field;
};

// The keyboard scale and height that both on-screen keyboards share.
class KeyboardMetrics {
public:
    static qreal scale(QSize window)
    {
        const qreal design = window.width() > window.height() ? 768.0 : 1024.0;
        return window.height() / design;
    }
    static qreal height(QSize window) { return 360 * scale(window); }
    // The size of the window that holds context.
    static QSize windowSize(const QWidget *context);
};

// The registry of on-screen keyboards by input type name, and the strip that
// shows the focused field's keyboard at the bottom of its window's overlay
// layer. A field asks for one through the inputTypeProperty.
class CustomKeyboards : public QObject {
    Q_OBJECT
public:
    static constexpr const char *inputTypeProperty = "customInputType";

    using HeightFunction = std::function<qreal(const QWidget *context)>;
    using Builder = std::function<QWidget *(QWidget *context, KeyboardController *controller)>;

    static CustomKeyboards *instance();

    // A second registration of a name replaces the first.
    void registerKeyboard(const QString &typeName, HeightFunction height, Builder builder);
    bool isRegistered(const QString &typeName) const { return m_keyboards.contains(typeName); }
    QStringList typeNames() const { return m_order; }

    // Registers each type with one height function and a builder of
    // Keyboard(controller, type, context); the keyboard is made in the
    // window only to size itself, and the strip takes it over.
    template<typename Keyboard>
    static void registerEach(std::initializer_list<const char *> types, HeightFunction height)
    {
        for (const char *type : types) {
            const QString name = QString::fromLatin1(type);
            instance()->registerKeyboard(
                name, height, [name](QWidget *context, KeyboardController *controller) -> QWidget * {
                    return new Keyboard(controller, name, context);
                });
        }
    }

    static void setInputType(QWidget *field, const QString &typeName);

    // The strip up now, if any; its keyboard is the strip's one child.
    OverlayEntry *strip() const { return m_strip; }
    QWidget *keyboard() const { return m_keyboard; }
    KeyboardController *controller() const { return m_controller; }
    void closeStrip();
    // The strip's height while it shows, 0 once it is gone.
    int inset() const { return m_inset; }

signals:
    // The height the strip takes at the window's foot changed.
    void insetChanged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Registration {
        HeightFunction height;
        Builder builder;
    };
    using QObject::QObject;
    void focusChanged(QWidget *now);
    void openFor(QLineEdit *field, const QString &typeName);
    void fit();
    void setInsets(int height);
    static void insetPagesUnder(QObject *parent, int height);

    QHash<QString, Registration> m_keyboards;
    QStringList m_order;
    bool m_watching = false;
    QPointer<OverlayEntry> m_strip;
    QPointer<QWidget> m_keyboard;
    QPointer<KeyboardController> m_controller;
    QPointer<QWidget> m_window;
    QString m_type;
    int m_inset = 0;
};
