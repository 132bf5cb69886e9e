#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Lets a window see key presses before its controls do, so Enter and Esc mean the same
// wherever the focus is. The handler answers true for a key it took; that key then goes no
// further. Pop-up lists (drop-downs) are left alone, so their own Enter and Esc still work.
class TTusOnizleme : public QObject
{
    Q_OBJECT
public:
    using TTusIsleyici = std::function<bool(QKeyEvent*)>;

    // Watches Form and every control it holds now; call once the controls are built.
    TTusOnizleme(QWidget* Form, TTusIsleyici Isleyici);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FForm;
    TTusIsleyici FIsleyici;
};
