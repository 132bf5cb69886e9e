#pragma once

#include "controls/KvnListView.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class TOrderInput;

// Edits one timed play group: its start, the length of its window, its weekdays and which of
// the device's files it plays, each with its playing time. The caller clears it (ClearForm),
// fills the file list (the model's play-group file list, with the playing-time column), for an
// edit sets the two times and ticks the group's days, runs exec() and on Accepted reads the
// edits, the ticked days and the ticked files.
class TFormTimeListPlaySarkiEkle : public QDialog
{
    Q_OBJECT
public:
    // Columns of the file list: name, song length, playing time (the one edited in place).
    enum
    {
        Sutun_Uzunluk = 1,
        Sutun_Calma_Suresi = 2
    };

    explicit TFormTimeListPlaySarkiEkle(QWidget* Parent = nullptr);

    TOrderInput* Edit_Baslama_Saati;
    TOrderInput* Edit_Calma_Suresi;
    TKvnListView* ListView_Gunler;
    TKvnListView* ListView_FileList;
    QCheckBox* Check_Tumu;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;

    // Start 00:00:00, window 23:59:59, every day ticked, no files.
    void ClearForm();
    // Ticks or unticks every file as the box says.
    void Check_TumuClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ListView_FileListBeforeShowDataControl(TKvnListView::TSubItem& Sub);
    void ListView_FileListDataChanged(int ItemIndex, int SubIndex);
};
