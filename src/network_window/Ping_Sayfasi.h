#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TNumberEdit;
class TKvnICMPClient;

// One of the tool's two ping pages: echo requests to the selected device, one
// after the other, each logged as it comes back. The visible page can leave out
// the fast replies and shows the average; the other logs every reply in Turkish.
class TPingPage : public QWidget
{
    Q_OBJECT
public:
    enum class TTur
    {
        Gorunur, // the "Ping" page the operator sees
        Gizli    // the page whose tab is hidden
    };

    explicit TPingPage(TTur Tur, QWidget* AParent = nullptr);
    ~TPingPage() override;

    // Address of the selected device, empty when none is selected.
    std::function<QString()> Hedef;
    // Called before and after the loop (false, then true).
    std::function<void(bool)> Sayfalar_Etkin;
    // Shows a message of the window (text, type).
    std::function<void(const QString&, int)> Mesaj;

    void Calistir();

    // Receive time-out of each echo request.
    int Zaman_Asimi_Ms = 5000;

    static constexpr int kPaketBoyu = 32;
    // The text the visible page's echo requests carry.
    static QString Payload_Text();

    QPlainTextEdit* Memo() const { return FMemo; }
    QLabel* Ortalama() const { return FOrtalama; }

private:
    void Log(const QString& Line);
    // One echo request on a worker thread while the window keeps running.
    bool Ping(TKvnICMPClient& Client, const QString& Payload);

    TTur FTur;
    QPlainTextEdit* FMemo = nullptr;
    TNumberEdit* FSayi = nullptr;
    QLabel* FAtilan = nullptr;
    TNumberEdit* FHiz = nullptr;
    TNumberEdit* FGoster = nullptr;
    QLabel* FOrtalama = nullptr;
    QPushButton* FBtn = nullptr;
};
