#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TVeritabani;

// The database location dialog: the only way to move the data folder. A
// folder is stored only after its database opened with the key; the program
// must then be started again.
class TFormDBSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDBSettings(QWidget* AParent = nullptr);

    QLineEdit* Edit_DB_Konum = nullptr;
    QPushButton* Btn_Access_DB_Select = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    enum TSonuc
    {
        Degismedi,   // cancelled, or the folder it names is the current one
        Kaydedildi,  // stored: the program ends so the next start uses it
        Baglanamadi, // the database there did not open; nothing stored
    };

    // Shows the dialog for DB's data folder and acts on the choice. The
    // dialog runs through Calistir, which tests replace.
    static TSonuc SetDBLocation(TVeritabani& DB, QWidget* AParent = nullptr);
    static std::function<int(TFormDBSettings&)> Calistir;
    static int Varsayilan_Calistir(TFormDBSettings& Form) { return Form.exec(); }

    // The folder part of a location text: up to and including its last "/".
    static QString Klasor_Kismi(const QString& Konum);

private:
    void Btn_Access_DB_SelectClick();
};
