#pragma once

class TKvnListView;

// The weekday lists of the pages: one column "Haftanın Günleri" and the seven day names,
// Monday first, each row with its check box.
void Gun_Listesi_Kur(TKvnListView* Liste);
