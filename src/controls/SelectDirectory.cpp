/*
 * Wraps a folder-choosing dialog. The object keeps a title, a set of flags and the last chosen
 * folder. Execute shows a Qt directory dialog that opens on that folder and writes the choice back
 * only on acceptance. FlagBits translates the flag set into a separate bit word through a fixed
 * table.
 */
#include "controls/SelectDirectory.h"

#include <QFileDialog>

// The default title is the Turkish prompt shown as the dialog caption; the default flags are
// EditBox and NewDialogStyle.
TSelectDirectory::TSelectDirectory(QObject* AOwner)
    : QObject(AOwner), FTitle(QStringLiteral("Klasör Seçiniz")),
      FFlag(sd_EditBox | sd_NewDialogStyle)
{}

quint32 TSelectDirectory::FlagBits(TSelectDirectoryFlags Flags)
{
    // Each flag that is set ORs in the bit its table entry gives; an empty set gives 0.
    static const std::pair<TSelectDirectoryFlag, quint32> Bits[] = {
        {sd_Prefer_Internet_Shortcut, 0x8},
        {sd_ReturnOnlyFSDirs, 0x1},
        {sd_DontGoBelowDomain, 0x2},
        {sd_StatusText, 0x4},
        {sd_ReturnFSancestors, 0x8},
        {sd_EditBox, 0x10},
        {sd_Validate, 0x20},
        {sd_NewDialogStyle, 0x40},
        {sd_UseNewUI, 0x50},
        {sd_BrowseIncludeUrls, 0x80},
        {sd_UAHINT, 0x100},
        {sd_NoneWFolderButton, 0x200},
        {sd_NoTranslateTargets, 0x400},
        {sd_BrowseForComputer, 0x1000},
        {sd_BrowseForPrinter, 0x2000},
        {sd_BrowseIncludeFiles, 0x4000},
        {sd_Shareable, 0x8000},
        {sd_BrowseFileJunctions, 0x10000},
    };
    quint32 Result = 0;
    for (const auto& [Flag, Bit] : Bits)
        if (Flags.testFlag(Flag))
            Result |= Bit;
    return Result;
}

bool TSelectDirectory::Execute(QWidget* Owner)
{
    // The same dialog getExistingDirectory shows, built here so that it opens
    // at a fixed place and can start on the previous choice.
    QFileDialog Dialog(Owner, FTitle);
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The desktop's own dialog would ignore the position.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Only sd_NoneWFolderButton is read here; it makes the dialog read-only, so no new folder can
    // be made from it.
    Dialog.setOption(QFileDialog::ReadOnly, FFlag.testFlag(sd_NoneWFolderButton));
    const QString Opening = FSelDir.trimmed();
    if (!Opening.isEmpty())
        Dialog.selectFile(Opening);
    Dialog.move(200, 100);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    // The first selected entry is taken; a cancelled or empty choice returns false and leaves
    // SelDir unchanged.
    const QString Chosen = Dialog.selectedFiles().value(0).trimmed();
    if (Chosen.isEmpty())
        return false;
    FSelDir = Chosen;
    return true;
}
