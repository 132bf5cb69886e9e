-- The program's database: eight tables. Genel and Okul hold exactly one row,
-- which the program only updates. Date-times are stored as sortable text
-- "YYYY-MM-DD HH:MM:SS.zzz"; names that lists are ordered by compare without
-- regard to case.
CREATE TABLE Genel (
    Disk_Size INTEGER NOT NULL DEFAULT 0,
    Disk_Space INTEGER NOT NULL DEFAULT 0,
    DB_Version INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE Devices (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    MAC TEXT,
    Device_Type INTEGER,
    Device_Id INTEGER,
    Device_IP TEXT,
    Port INTEGER,
    Device_Num INTEGER,
    Device_Name TEXT,
    Version TEXT,
    Sound_Level INTEGER,
    Indeks TEXT
);
CREATE TABLE FileList (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Dosya_Adi TEXT COLLATE NOCASE,
    Dosya_Uzunlugu INTEGER,
    Sarki_Uzunlugu TEXT,
    SamplesPerSec INTEGER
);
CREATE TABLE TimeList (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Aciklama TEXT,
    Dosya_Adi TEXT COLLATE NOCASE,
    Haftanin_Gunu INTEGER,
    Baslama_Saati TEXT,
    Calma_Suresi TEXT,
    Sarki_Uzunlugu TEXT
);
CREATE TABLE Okul (
    Time_List_Buffer BLOB
);
CREATE TABLE TimeListPlay (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Parent_Id INTEGER NOT NULL DEFAULT 0,
    Sira_No INTEGER,
    Dosya_Adi TEXT COLLATE NOCASE,
    Baslama_Saati TEXT,
    Calma_Suresi TEXT,
    Sarki_Uzunlugu TEXT,
    Haftanin_Gunleri INTEGER
);
CREATE INDEX TimeListPlay_Parent ON TimeListPlay (Parent_Id);
CREATE TABLE PlayList (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Sira_No INTEGER,
    Dosya_Adi TEXT COLLATE NOCASE,
    Sarki_Uzunlugu TEXT,
    Loop_Count INTEGER
);
CREATE TABLE Anonslar (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Caption TEXT,
    Dosya_Adi TEXT
);
INSERT INTO Genel (Disk_Size, Disk_Space, DB_Version) VALUES (0, 0, 0);
INSERT INTO Okul (Time_List_Buffer) VALUES (NULL);
