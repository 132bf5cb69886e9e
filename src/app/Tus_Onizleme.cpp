#include "app/Tus_Onizleme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TTusOnizleme::TTusOnizleme(QWidget* Form, TTusIsleyici Isleyici)
    : QObject(Form), FForm(Form), FIsleyici(std::move(Isleyici))
{
    Form->installEventFilter(this);
    for (QWidget* w : Form->findChildren<QWidget*>())
        if (w->window() == Form)
            w->installEventFilter(this);
}

bool TTusOnizleme::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress || !FIsleyici)
        return QObject::eventFilter(Watched, Event);
    // A key the focused control did not take travels up through its parents; it was offered
    // when it reached the control.
    auto* w = qobject_cast<QWidget*>(Watched);
    const QWidget* odak = QApplication::focusWidget();
    if (w && odak && odak != w && w->isAncestorOf(odak))
        return false;
    return FIsleyici(static_cast<QKeyEvent*>(Event));
}
