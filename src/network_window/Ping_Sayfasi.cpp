/*
 * Widget page that pings the host given by the Hedef callback a chosen number of times and logs
 * each result in a read-only memo. Clicking the button runs Calistir, which disables the pages
 * through Sayfalar_Etkin, sends each ping on a worker thread through Ping and re-enables the pages
 * at the end. The Gorunur kind writes English lines, sends a text payload, hides replies faster
 * than a threshold and shows an average; the other kind writes Turkish lines and sends an empty
 * payload.
 */
#include "network_window/Ping_Sayfasi.h"

#include "controls/Number_Edit.h"
#include "network_tool/KvnICMPClient.h"
#include "utility/Timing.h"
#include "utility/kMath.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace {

// The edit's maximum length is the digit count of Max, e.g. Max 1000000 allows 7 characters.
TNumberEdit* Sayi(const QString& Name, qint64 Min, qint64 Max, qint64 Value)
{
    auto* e = new TNumberEdit;
    e->setObjectName(Name);
    e->Value_Limit()->setMaxValue(Max);
    e->Value_Limit()->setMinValue(Min);
    e->setShowIsZero(true);
    e->setMaxLength(int(QString::number(Max).size()));
    e->setValue(Value);
    e->setFixedWidth(80);
    return e;
}

} // namespace

// Sent as the ping payload only by the Gorunur kind.
QString TPingPage::Payload_Text()
{
    return QStringLiteral("Tunestra ag araci ping sinamasi.");
}

TPingPage::TPingPage(TTur Tur, QWidget* AParent) : QWidget(AParent), FTur(Tur)
{
    const bool visible = Tur == TTur::Gorunur;
    // The Gorunur kind gets a "2" suffix on its object names, so both kinds of page can exist with
    // distinct names.
    const QString n = visible ? QStringLiteral("2") : QString();
    auto* v = new QVBoxLayout(this);
    auto* bar = new QGridLayout;
    FSayi = Sayi(QStringLiteral("Edit_Ping_Sayisi") + n, 1, 1000000, 4);
    FAtilan = new QLabel;
    FAtilan->setObjectName(QStringLiteral("Label_Atilan_Ping_Sayisi") + n);
    FHiz = Sayi(QStringLiteral("Edit_Ping_Hizi") + n, 0, 60000, 1000);
    bar->addWidget(new QLabel(QStringLiteral("Ping Sayısı")), 0, 0);
    bar->addWidget(FSayi, 0, 1);
    bar->addWidget(FAtilan, 0, 2);
    bar->addWidget(
        new QLabel(visible ? QStringLiteral("Ping Aralığı") : QStringLiteral("Ping Hızı (ms)")), 1,
        0);
    bar->addWidget(FHiz, 1, 1);
    if (visible) {
        FGoster = Sayi(QStringLiteral("Edit_Goster_Suresi"), 0, 60000, 1);
        bar->addWidget(new QLabel(QStringLiteral("Süre >=")), 2, 0);
        bar->addWidget(FGoster, 2, 1);
        bar->addWidget(new QLabel(QStringLiteral("göster")), 2, 2);
    }
    FBtn = new QPushButton(QStringLiteral("Ping"));
    FBtn->setObjectName(visible ? QStringLiteral("Btn_Ping2") : QStringLiteral("Btn_Ping"));
    // The button spans rows 0 and 1 of column 3; column 4 takes the spare width so the controls
    // stay packed to the left.
    bar->addWidget(FBtn, 0, 3, 2, 1);
    bar->setColumnStretch(4, 1);
    v->addLayout(bar);
    FMemo = new QPlainTextEdit;
    FMemo->setObjectName(visible ? QStringLiteral("Memo_Test2") : QStringLiteral("Memo_Test"));
    FMemo->setReadOnly(true);
    // A block count of 0 leaves the log unlimited.
    FMemo->setMaximumBlockCount(0);
    if (visible)
        FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(FMemo, 1);
    // Parented to the page so it is owned even in the kind that never adds it to the layout, where
    // it stays hidden.
    FOrtalama = new QLabel(QStringLiteral("Ortalama Ping Süresi:  0,0000 ms"), this);
    FOrtalama->hide();
    if (visible) {
        FOrtalama->setObjectName(QStringLiteral("Label_Ort_Ping_Suresi"));
        v->addWidget(FOrtalama);
    }
    connect(FBtn, &QPushButton::clicked, this, &TPingPage::Calistir);
}

TPingPage::~TPingPage() = default;

void TPingPage::Log(const QString& Line)
{
    FMemo->appendPlainText(Line);
    // The Gorunur kind shows the vertical scroll bar only once the log holds 14 or more lines.
    if (FTur == TTur::Gorunur)
        FMemo->setVerticalScrollBarPolicy(FMemo->blockCount() >= 14 ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
}

// The blocking Client.Ping runs on a worker thread while a local event loop keeps the UI painting.
// The finished signal is connected before start, so an early finish still quits the loop. wait()
// makes sure the thread is done before ok is read and the thread object is deleted.
bool TPingPage::Ping(TKvnICMPClient& Client, const QString& Payload)
{
    bool ok = false;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] { ok = Client.Ping(Payload); }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return ok;
}

void TPingPage::Calistir()
{
    const bool visible = FTur == TTur::Gorunur;
    // Every return path below calls Sayfalar_Etkin(true) again.
    if (Sayfalar_Etkin)
        Sayfalar_Etkin(false);
    if (!FMemo->toPlainText().isEmpty()) {
        FMemo->clear();
        kZaman::Wait(250);
    }
    const QString host = Hedef ? Hedef() : QString();
    if (host.isEmpty()) {
        if (Mesaj)
            Mesaj(QStringLiteral("Lütfen, cihaz seçiniz!"), 48);
        if (Sayfalar_Etkin)
            Sayfalar_Etkin(true);
        return;
    }
    TKvnICMPClient client;
    client.FHost = host;
    // The time-out is clamped to fit quint16, e.g. 0 becomes 1 and 100000 becomes 65535.
    client.FReceiveTimeout = quint16(qBound(1, Zaman_Asimi_Ms, 65535));
    const QString dashes(54, QLatin1Char('-'));
    if (visible) {
        Log(dashes);
        Log(QStringLiteral("Pinging %1 with %2 bytes of data:").arg(host).arg(client.FPacketSize));
        Log(dashes);
        FOrtalama->hide();
    } else {
        Log(QString());
        Log(dashes);
        Log(QStringLiteral("%1 bayt veri ile %2 ping ediliyor:").arg(client.FPacketSize).arg(host));
        Log(dashes);
    }
    double sum = 0;
    int replies = 0;
    const qint64 count = FSayi->Value();
    for (qint64 i = 1; i <= count; ++i) {
        FAtilan->setText(QStringLiteral(" /  %1").arg(i));
        const bool ok = Ping(client, visible ? Payload_Text() : QString());
        const TKvnICMPReply& r = client.FICMPReply;
        // Three outcomes: the call failed, a reply came with a nonzero status, or the ping
        // succeeded.
        if (!ok) {
            // The reason (no reply within the time-out, or a socket that could
            // not be opened) goes on the line too.
            Log(QStringLiteral("İstek zaman aşımına uğradı.") +
                (client.Error().isEmpty() ? QString()
                                          : QStringLiteral("  (%1)").arg(client.Error())));
        } else if (r.Status != 0) {
            Log(visible ? QStringLiteral("Hata: Ping işlemi başarısız! (%1)").arg(r.Status)
                        : QStringLiteral("İstek zaman aşımına uğradı."));
        } else {
            ++replies;
            sum += r.RoundTripTime;
            if (visible) {
                const QString line =
                    QStringLiteral("Reply from %1: bytes=%2")
                        .arg(r.FromIpAddress)
                        .arg(client.FPacketSize) +
                    (r.RoundTripTime == 0 ? QStringLiteral(" time<1ms")
                                          : QStringLiteral(" time=%1ms").arg(r.RoundTripTime));
                // A reply line is logged only when its round trip reaches FGoster. With the
                // default of 1, replies of time<1ms are hidden, though they still count toward the
                // average.
                if (qint64(r.RoundTripTime) >= FGoster->Value())
                    Log(line);
                // The Gorunur kind waits the interval minus 1 ms, e.g. 1000 gives 999; the other
                // kind waits the full value. Both wait only after a successful reply.
                if (FHiz->Value() > 0)
                    kZaman::Wait(quint64(FHiz->Value() - 1));
            } else {
                Log(QStringLiteral("%1 cevabı:  bayt = %2")
                        .arg(r.FromIpAddress)
                        .arg(client.FPacketSize) +
                    (r.RoundTripTime == 0 ? QStringLiteral(" süre < 1ms")
                                          : QStringLiteral(" süre = %1ms").arg(r.RoundTripTime)));
                kZaman::Wait(quint64(FHiz->Value()));
            }
        }
        // Lets the counter label and the log repaint between pings.
        QCoreApplication::processEvents();
    }
    if (visible) {
        // Two decimals, cut rather than rounded, always written.
        QString avg;
        if (replies > 0) {
            // Truncates to hundredths, e.g. sum 25 over 3 replies gives 833, written as 8, the
            // separator, then 33; 805 pads to "05". With no replies the number is left empty.
            const qint64 hundredths = qint64(sum * 100 / replies);
            avg = QStringLiteral("%1%2%3")
                      .arg(hundredths / 100)
                      .arg(kMath::Ondalik_Ayiraci())
                      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        }
        FOrtalama->setText(QStringLiteral("Ortalama Ping Süresi:  ") + avg + QStringLiteral(" ms"));
        FOrtalama->show();
    }
    if (Sayfalar_Etkin)
        Sayfalar_Etkin(true);
}
