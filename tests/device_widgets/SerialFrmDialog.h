#pragma once

#include "device/widgets/CPortFrm.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs `operator_` on the settings dialog once it is up and waiting; the
// dialog is modal, so the test's steps come from the dialog's own loop. The
// steps end by closing it; steps that leave it open (a failed ASSERT returns
// from them early) fail the test, and the dialog is cancelled so that its loop
// ends and the test goes on to its end at once instead of waiting for the
// run's time-out.
inline void Dialogda(std::function<void(TSerialFrm*)> operator_)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, operator_] {
        auto* d = qobject_cast<TSerialFrm*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        const QPointer<TSerialFrm> dialog(d);
        const auto close = qScopeGuard([dialog] {
            if (!dialog || !dialog->isVisible())
                return;
            ADD_FAILURE() << "the steps ended with the settings dialog still open; it is "
                             "cancelled so that the test ends";
            dialog->reject();
        });
        operator_(d);
    });
    poll->start(0);
}
