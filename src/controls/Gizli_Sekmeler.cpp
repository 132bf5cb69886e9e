#include "controls/Gizli_Sekmeler.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

const char* const kBekciAdi = "Gizli_Sekme_Bekcisi";

// Remembers the index of the last reachable tab and turns a change onto an unreachable one back
// to it.
class TSekmeBekcisi : public QObject
{
public:
    explicit TSekmeBekcisi(QTabWidget* Sayfalar) : QObject(Sayfalar), FSayfalar(Sayfalar)
    {
        setObjectName(QLatin1String(kBekciAdi));
        FSon = Sayfalar->currentIndex();
        connect(Sayfalar, &QTabWidget::currentChanged, this, &TSekmeBekcisi::Degisti);
    }

    // The first reachable tab other than Haric, or -1.
    int Ilk_Erisilebilir(int Haric = -1) const
    {
        for (int i = 0; i < FSayfalar->count(); ++i)
            if (i != Haric && kSekme::Erisilebilir(FSayfalar, i))
                return i;
        return -1;
    }

private:
    void Degisti(int Index)
    {
        if (Index < 0 || kSekme::Erisilebilir(FSayfalar, Index)) {
            FSon = Index;
            return;
        }
        const int geri =
            FSon >= 0 && FSon < FSayfalar->count() && kSekme::Erisilebilir(FSayfalar, FSon)
                ? FSon
                : Ilk_Erisilebilir();
        if (geri >= 0)
            FSayfalar->setCurrentIndex(geri);
    }

    QTabWidget* FSayfalar;
    int FSon = -1;
};

TSekmeBekcisi* bekci(QTabWidget* Sayfalar)
{
    auto* b =
        Sayfalar->findChild<TSekmeBekcisi*>(QLatin1String(kBekciAdi), Qt::FindDirectChildrenOnly);
    return b ? b : new TSekmeBekcisi(Sayfalar);
}

} // namespace

namespace kSekme {

bool Erisilebilir(const QTabWidget* Sayfalar, int Index)
{
    return Index >= 0 && Index < Sayfalar->count() && Sayfalar->isTabVisible(Index) &&
           Sayfalar->isTabEnabled(Index);
}

void Gizle(QTabWidget* Sayfalar, int Index)
{
    if (Index < 0 || Index >= Sayfalar->count())
        return;
    TSekmeBekcisi* b = bekci(Sayfalar);
    // Moved off first: the tab bar would otherwise pick the next tab itself, hidden or not.
    if (Sayfalar->currentIndex() == Index) {
        const int yeni = b->Ilk_Erisilebilir(Index);
        if (yeni >= 0)
            Sayfalar->setCurrentIndex(yeni);
    }
    // Only the tab is disabled: the page itself keeps working for whoever fills it.
    Sayfalar->tabBar()->setTabEnabled(Index, false);
    Sayfalar->setTabVisible(Index, false);
}

void Goster(QTabWidget* Sayfalar, int Index)
{
    if (Index < 0 || Index >= Sayfalar->count())
        return;
    Sayfalar->setTabVisible(Index, true);
    Sayfalar->tabBar()->setTabEnabled(Index, true);
}

} // namespace kSekme
