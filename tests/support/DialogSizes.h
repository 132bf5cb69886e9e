#pragma once

// Whether a shown window gives every edit and combo box room for its text: each one is
// shown, not cut by the widgets around it, at least one line of its font high and wide
// enough for its mask or text. Every tab of the window is brought up with a click first.
// Qt's warnings are recorded while a window is made and shown.

#include "controls/EditFormat.h"
#include "controls/OrderEdit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMutex>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace sizes {

// Records every warning Qt gives while it lives (and passes it on to the handler before it).
class WarningRecorder
{
public:
    WarningRecorder()
    {
        Current() = this;
        FPrevious = qInstallMessageHandler(&WarningRecorder::Handle);
    }
    ~WarningRecorder()
    {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    QStringList Warnings() const
    {
        QMutexLocker lock(&FLock);
        return FWarnings;
    }

private:
    static WarningRecorder*& Current()
    {
        static WarningRecorder* current = nullptr;
        return current;
    }

    static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        WarningRecorder* self = Current();
        // The offscreen platform says so when a window passes on its size limits; that is the
        // test platform's limit, not the window's fault.
        const bool platformLimit = Text.startsWith(QLatin1String("This plugin does not support"));
        if (self && Type != QtDebugMsg && Type != QtInfoMsg && !platformLimit) {
            QMutexLocker lock(&self->FLock);
            self->FWarnings << Text;
        }
        if (self && self->FPrevious)
            self->FPrevious(Type, Context, Text);
    }

    mutable QMutex FLock;
    QStringList FWarnings;
    QtMessageHandler FPrevious = nullptr;
};

// A list as lines of text, so that a failure shows it readably.
inline std::string Text(const QStringList& L)
{
    return L.join(QLatin1Char('\n')).toStdString();
}

inline QString Name(const QWidget* W)
{
    QString path;
    for (const QWidget* w = W; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty()) {
            path = w->objectName();
            break;
        }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(W->metaObject()->className()), path);
}

// The part of W that its ancestors up to its window leave shown, in W's coordinates. Inside a
// scroll area the content widget, not the viewport, is the limit: scrolling shows the rest.
inline QRect ShownPart(const QWidget* W)
{
    QRect r = W->rect();
    for (const QWidget* a = W->parentWidget(); a; a = a->parentWidget()) {
        r &= QRect(W->mapFrom(a, QPoint(0, 0)), a->size());
        if (a->isWindow())
            break;
        const QWidget* viewport = a->parentWidget();
        const auto* area =
            viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
        if (area && area->viewport() == viewport)
            break;
    }
    return r;
}

// Hidden on purpose: W itself or one of its ancestors below its window was hidden.
inline bool HiddenOnPurpose(const QWidget* W)
{
    for (const QWidget* w = W; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden())
            return true;
    return false;
}

// Editors inside item views come and go with the cell they edit.
inline bool InItemView(const QWidget* W)
{
    for (const QWidget* w = W->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

// The text a line edit must show whole: its text, or for a masked edit its mask with a digit
// in every blank when that is wider.
inline QString NeededText(const QLineEdit* E)
{
    QString need = E->displayText();
    if (const auto* m = qobject_cast<const TOrderEdit*>(E)) {
        QString sample = kEditFormat::Mask(m->InputFormat());
        sample.replace(QLatin1Char(' '), QLatin1Char('0'));
        if (E->fontMetrics().horizontalAdvance(sample) > E->fontMetrics().horizontalAdvance(need))
            need = sample;
    }
    return need;
}

inline void CheckLineEdit(const QLineEdit* E, QStringList& Problems)
{
    QStyleOptionFrame opt;
    opt.initFrom(E);
    opt.rect = E->contentsRect();
    opt.lineWidth =
        E->hasFrame() ? E->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, E) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    // Where the line edit draws its text: its contents less the text margins and two pixels
    // either side.
    QRect text = E->style()->subElementRect(QStyle::SE_LineEditContents, &opt, E);
    text = text.marginsRemoved(E->textMargins());
    const QFontMetrics fm = E->fontMetrics();
    const QString need = NeededText(E);
    if (text.height() < fm.height())
        Problems << QStringLiteral("%1 is %2 px high inside, its font needs %3")
                        .arg(Name(E))
                        .arg(text.height())
                        .arg(fm.height());
    if (text.width() - 4 <= fm.horizontalAdvance(need))
        Problems << QStringLiteral("%1 shows %2 px of text, \"%3\" needs %4")
                        .arg(Name(E))
                        .arg(text.width() - 4)
                        .arg(need)
                        .arg(fm.horizontalAdvance(need) + 1);
}

inline void CheckCombo(const QComboBox* C, QStringList& Problems)
{
    QStyleOptionComboBox opt;
    opt.initFrom(C);
    opt.editable = C->isEditable();
    opt.frame = C->hasFrame();
    opt.currentText = C->currentText();
    const QRect field =
        C->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, C);
    const QFontMetrics fm = C->fontMetrics();
    if (field.height() < fm.height())
        Problems << QStringLiteral("%1 is %2 px high inside, its font needs %3")
                        .arg(Name(C))
                        .arg(field.height())
                        .arg(fm.height());
    if (!C->isEditable() && field.width() < fm.horizontalAdvance(C->currentText()))
        Problems << QStringLiteral("%1 shows %2 px of text, \"%3\" needs %4")
                        .arg(Name(C))
                        .arg(field.width())
                        .arg(C->currentText())
                        .arg(fm.horizontalAdvance(C->currentText()));
}

// What is wrong with the edits and combo boxes as Window shows them now.
inline QStringList ShownProblems(QWidget* Window)
{
    QStringList problems;
    QList<QWidget*> controls;
    for (QLineEdit* e : Window->findChildren<QLineEdit*>())
        controls << e;
    for (QComboBox* c : Window->findChildren<QComboBox*>())
        controls << c;
    for (QWidget* w : controls) {
        if (w->window() != Window || HiddenOnPurpose(w) || InItemView(w))
            continue;
        // The line edit of an editable combo box is the combo box's business.
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) {
            problems << QStringLiteral("%1 is not shown").arg(Name(w));
            continue;
        }
        const QRect shown = ShownPart(w);
        if (shown != w->rect()) {
            problems << QStringLiteral("%1 is cut to %2x%3 of %4x%5")
                            .arg(Name(w))
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(w->width())
                            .arg(w->height());
            continue;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w))
            CheckLineEdit(e, problems);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            CheckCombo(c, problems);
    }
    return problems;
}

// ShownProblems on every tab of every tab widget of Window, each tab brought up with a click
// on its tab as the operator does; tabs that are hidden or disabled are left alone.
inline QStringList Problems(QWidget* Window)
{
    QStringList problems = ShownProblems(Window);
    for (QTabWidget* tabs : Window->findChildren<QTabWidget*>()) {
        if (tabs->window() != Window || !tabs->isVisible())
            continue;
        const int before = tabs->currentIndex();
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == tabs->currentIndex() || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QApplication::processEvents();
            if (tabs->currentIndex() != i) {
                problems << QStringLiteral("the tab \"%1\" did not come up").arg(tabs->tabText(i));
                continue;
            }
            for (const QString& p : ShownProblems(Window))
                if (!problems.contains(p))
                    problems << QStringLiteral("on \"%1\": %2").arg(tabs->tabText(i), p);
        }
        if (before >= 0 && tabs->currentIndex() != before)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(before).center());
        QApplication::processEvents();
    }
    return problems;
}

// Where a grab of each window goes when TUNESTRA_DIALOG_SHOTS names a folder.
inline void Keep(QWidget* W, const char* Name)
{
    const QString dir = qEnvironmentVariable("TUNESTRA_DIALOG_SHOTS");
    if (!dir.isEmpty())
        W->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(Name) + QStringLiteral(".png"));
}

// A dialog of the table: its name and how it is made ready to be shown.
struct DialogCase
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Open;
};

// Shows each dialog in turn and fails on any edit without room and on any warning of Qt's
// while it is made, shown and closed.
inline void CheckDialogs(const std::vector<DialogCase>& Cases)
{
    for (const DialogCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        WarningRecorder warnings;
        std::unique_ptr<QWidget> d = c.Open();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QApplication::processEvents();
        Keep(d.get(), c.Name);
        EXPECT_EQ(Text(Problems(d.get())), "");
        d->close();
        EXPECT_EQ(Text(warnings.Warnings()), "");
    }
}

} // namespace sizes
