#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TKGrid;

// The network tool's about window.
class TFormNetworkHakkinda : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNetworkHakkinda(QWidget* AParent = nullptr);

    QLabel* Label_Sistem_Adi = nullptr;
    QLabel* Label_Hafiza_Kapasitesi = nullptr;
    QLabel* Label_Hafiza_Boslugu = nullptr;
    QLabel* WebLabel = nullptr;
    // The tool's picture, and the picture that opens the web address as WebLabel does.
    QLabel* Image2 = nullptr;
    QLabel* QuickHigh = nullptr;
    QPushButton* Btn_OK = nullptr;

protected:
    void showEvent(QShowEvent* E) override;
    void keyPressEvent(QKeyEvent* E) override;
    bool eventFilter(QObject* O, QEvent* E) override;
};

// Edits a device's HTTP script path and its query parameters as rows.
class TFormNetworkParametreIslemleri : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNetworkParametreIslemleri(QWidget* AParent = nullptr);

    // Fills the path and the rows from a stored script path.
    void Yukle(const QString& Script_Name);
    // The script path built from the path and the rows (blank names left out,
    // every name and value encoded).
    QString Script_Name() const;

    QLineEdit* Edit_Script_Name = nullptr;
    TKGrid* Grid_Params = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* Btn_Tamam = nullptr;
    QPushButton* Btn_Iptal = nullptr;

protected:
    void keyPressEvent(QKeyEvent* E) override;
};

// Takes the device password: the key of the devices' scrambled records.
class TFormDevicePassword : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDevicePassword(QWidget* AParent = nullptr);

    // The typed password as the decimal text of its 64-bit number.
    QString Sifre_Sayisi() const;

    QLineEdit* Edit_Device_Password = nullptr;
    QPushButton* Btn_Ok = nullptr;
    QPushButton* Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* E) override;
    void keyPressEvent(QKeyEvent* E) override;
    bool eventFilter(QObject* O, QEvent* E) override;
};
