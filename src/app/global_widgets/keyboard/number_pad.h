#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class KeyboardController;
class KeyboardKey;

// The numeric key block both on-screen keyboards share: three digit columns
// and a wider fourth with Delete, Done and Close, 590 s wide, centred in its
// parent.
class NumberPad : public QWidget {
    Q_OBJECT
public:
    struct LastRow {
        // Either a wide key over the first two columns and one key, or three keys.
        QStringList labels;
        bool wideFirst = false;
        // A label that runs this instead of typing itself (the pad switch).
        QString switchLabel;
        std::function<void()> onSwitch;
    };

    NumberPad(KeyboardController *controller, qreal scale, LastRow lastRow, QWidget *parent);

    QWidget *block() const { return m_block; }
    QList<KeyboardKey *> keys() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_block;
};

// Strip backgrounds and keyboard images both keyboards use.
namespace KeyboardLook {
void fillStrip(QWidget *strip);
QString deleteImage();
QString closeImage();
}
