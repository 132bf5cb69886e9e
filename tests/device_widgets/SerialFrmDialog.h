#pragma once

#include "device/widgets/CPortFrm.h"

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `operator_` on the settings dialog once it is up and waiting; the
// dialog is modal, so the test's steps come from the dialog's own loop.
inline void Dialogda(std::function<void(TSerialFrm*)> operator_)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, operator_] {
        auto* d = qobject_cast<TSerialFrm*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        operator_(d);
    });
    poll->start(0);
}
