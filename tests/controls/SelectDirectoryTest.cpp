/*
 * Checks TSelectDirectory's default title, its empty SelDir, the bits FlagBits gives for several
 * flag sets, and how Execute's folder dialog changes SelDir or leaves it alone. Execute runs a
 * modal QFileDialog, so WhenShown queues a zero-delay timer before Execute is called. The timer's
 * callback then runs inside the dialog's event loop and works the dialog as an operator would.
 */
#include "controls/SelectDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the folder dialog once it is up, as the operator would.
void WhenShown(std::function<void(QFileDialog*)> Act)
{
    // A zero-delay single shot fires on the next event loop pass, which is the modal loop Execute
    // starts. WhenShown must therefore be called before Execute, not after it.
    QTimer::singleShot(0, [Act] {
        // activeModalWidget only casts to a QFileDialog when Execute shows one modally; any other
        // widget, or none, gives null.
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog) {
            // ADD_FAILURE records a failure without ending the test, and the callback then does
            // nothing more.
            ADD_FAILURE() << "no folder dialog is showing";
            return;
        }
        Act(Dialog);
    });
}

} // namespace

TEST(SelectDirectoryTest, DefaultsAndOptionBits)
{
    TSelectDirectory Sel;
    EXPECT_EQ(Sel.Title(), QStringLiteral("Klasör Seçiniz"));
    EXPECT_TRUE(Sel.SelDir().isEmpty());
    // The default flags are expected to give 0x50, the same bits that sd_UseNewUI alone gives in
    // the table below.
    EXPECT_EQ(TSelectDirectory::FlagBits(Sel.Flags()), 0x50u);
    using S = TSelectDirectory;
    // Each pair holds a flag set and the bits FlagBits must return for it; the empty set gives 0.
    const std::pair<S::TSelectDirectoryFlags, quint32> Cases[] = {
        {S::sd_ReturnOnlyFSDirs, 0x1},
        {S::sd_Prefer_Internet_Shortcut | S::sd_ReturnFSancestors, 0x8},
        {S::sd_UseNewUI, 0x50},
        {S::sd_NoneWFolderButton | S::sd_BrowseFileJunctions, 0x10200},
        {{}, 0},
    };
    for (const auto& [Flags, Bits] : Cases)
        EXPECT_EQ(TSelectDirectory::FlagBits(Flags), Bits);
}

TEST(SelectDirectoryTest, ChosenFolderBecomesSelDir)
{
    QTemporaryDir Root;
    // The folder name has non-ASCII letters, so the path comparison below covers such names.
    ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("Dönüştürülen")));
    const QString Target = Root.path() + QStringLiteral("/Dönüştürülen");
    TSelectDirectory Sel;
    Sel.SetSelDir(Root.path());
    QPoint Shown;
    QString Title;
    WhenShown([&](QFileDialog* Dialog) {
        Shown = Dialog->pos();
        Title = Dialog->windowTitle();
        // The dialog opens on the parent of the stored folder, as CancelKeepsSelDir shows. It is
        // moved into Root first so that selectFile can find Target.
        Dialog->setDirectory(Root.path());
        Dialog->selectFile(Target);
        // Accepting ends the modal loop, so Execute returns and the checks below run.
        QMetaObject::invokeMethod(Dialog, "accept");
    });
    EXPECT_TRUE(Sel.Execute());
    // canonicalPath on both sides resolves symlinks in the temporary path, so only the folder
    // itself is compared.
    EXPECT_EQ(QDir(Sel.SelDir()).canonicalPath(), QDir(Target).canonicalPath());
    // Execute is expected to place the dialog at (200, 100) and give it the same title as the
    // default Title().
    EXPECT_EQ(Shown, QPoint(200, 100));
    EXPECT_EQ(Title, QStringLiteral("Klasör Seçiniz"));
}

TEST(SelectDirectoryTest, CancelKeepsSelDir)
{
    QTemporaryDir Root;
    TSelectDirectory Sel;
    Sel.SetSelDir(Root.path());
    QString Opened;
    WhenShown([&](QFileDialog* Dialog) {
        Opened = Dialog->directory().absolutePath();
        // Rejecting ends the modal loop with a rejected result, so Execute returns false.
        Dialog->reject();
    });
    EXPECT_FALSE(Sel.Execute());
    // After a cancel SelDir keeps the exact string that was set, not a normalised form.
    EXPECT_EQ(Sel.SelDir(), Root.path());
    // It opened on the previous choice.
    EXPECT_EQ(QDir(Opened).canonicalPath(), QDir(QFileInfo(Root.path()).path()).canonicalPath());
}
