#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

class QWidget;

// Asks the operator for a folder.
class TSelectDirectory : public QObject
{
    Q_OBJECT
public:
    enum TSelectDirectoryFlag
    {
        sd_Prefer_Internet_Shortcut = 0x1,
        sd_ReturnOnlyFSDirs = 0x2,
        sd_DontGoBelowDomain = 0x4,
        sd_StatusText = 0x8,
        sd_ReturnFSancestors = 0x10,
        sd_EditBox = 0x20,
        sd_Validate = 0x40,
        sd_NewDialogStyle = 0x80,
        sd_UseNewUI = 0x100,
        sd_BrowseIncludeUrls = 0x200,
        sd_UAHINT = 0x400,
        sd_NoneWFolderButton = 0x800,
        sd_NoTranslateTargets = 0x1000,
        sd_BrowseForComputer = 0x2000,
        sd_BrowseForPrinter = 0x4000,
        sd_BrowseIncludeFiles = 0x8000,
        sd_Shareable = 0x10000,
        sd_BrowseFileJunctions = 0x20000,
    };
    Q_DECLARE_FLAGS(TSelectDirectoryFlags, TSelectDirectoryFlag)

    explicit TSelectDirectory(QObject* AOwner = nullptr);

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    TSelectDirectoryFlags Flags() const { return FFlag; }
    void SetFlags(TSelectDirectoryFlags Value) { FFlag = Value; }
    QString SelDir() const { return FSelDir; }
    void SetSelDir(const QString& Value) { FSelDir = Value; }

    // The browser option bits the flags stand for, as the window definitions store them.
    static quint32 FlagBits(TSelectDirectoryFlags Flags);

    // Shows the folder dialog modally over Owner at (200, 100), opening on
    // SelDir; true when a folder was chosen, which SelDir then holds.
    bool Execute(QWidget* Owner = nullptr);

private:
    QString FTitle;
    TSelectDirectoryFlags FFlag;
    QString FSelDir;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSelectDirectory::TSelectDirectoryFlags)
