#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: the program's picture, name and version, the maker's notice and web
// address, and the machine's system name and memory.
class TFormHakkinda : public QDialog
{
    Q_OBJECT
public:
    explicit TFormHakkinda(QWidget* Parent = nullptr);

    // The name and version line.
    static QString Surum_Satiri();
    // A memory figure in KB as the window shows it: the byte count / 1024 with two decimals
    // and the user's separators.
    static QString KB_Metni(double Bayt);

    QLabel* Label_Surum;
    QLabel* Label_Web;
    QLabel* Image_Web;
    QLabel* Label_Sistem_Adi;
    QLabel* Label_Hafiza_Kapasitesi;
    QLabel* Label_Hafiza_Boslugu;
    QPushButton* Btn_Tamam;

    // Opens the maker's web address.
    void WebLabelClick();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
