/*
 * Keeps report drawing controls' bounds in inches and their report names unique, and draws the
 * horizontal line. TRptCustomDraw recomputes FSize through TDesignCommon::Set_Size on every paint,
 * resize and move, converting pixel geometry at the primary screen's logical resolution.
 * CheckNameRpt runs once on the first Loaded (from the first show) and again on each SetName; it
 * compares names after Folded trims them and passes them through
 * kStr::Kucuk_Harfe_Cevir_Ingilizce. TRptHorLine paints one line along its top row and keeps its
 * height at half the pen width plus three pixels.
 */
#include "controls/RptHorLine.h"

#include "utility/kStr.h"
#include "utility/widgets/kEkran.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

QString Folded(const QString& Name)
{
    return kStr::Kucuk_Harfe_Cevir_Ingilizce(Name.trimmed());
}

} // namespace

TRptCustomDraw::TRptCustomDraw(QWidget* AParent) : QWidget(AParent)
{
    resize(99, 50);
}

TRptCustomDraw::~TRptCustomDraw() = default;

void TRptCustomDraw::Loaded()
{
    // FLoaded makes later shows or calls do nothing, so the name check and size pass run once.
    if (FLoaded)
        return;
    FLoaded = true;
    CheckNameRpt();
    Set_Size();
}

void TRptCustomDraw::showEvent(QShowEvent* Event)
{
    Loaded();
    QWidget::showEvent(Event);
}

void TRptCustomDraw::SetName(const QString& AName)
{
    setObjectName(AName);
    CheckNameRpt();
}

void TRptCustomDraw::SetPen(const QPen& Value)
{
    FPen = Value;
    update();
}

void TRptCustomDraw::Set_Size()
{
    // FSize is a cache of geometry in inches; every geometry change and paint refreshes it, so
    // readers of Size() see the last laid-out bounds.
    TDesignCommon::Set_Size(this, FSize);
}

void TRptCustomDraw::CheckNameRpt()
{
    const QString Own = Folded(FNameRpt);
    // A report name equal to the object name is kept without searching; otherwise a clash with any
    // other control on the form clears it, so the fallback below gives it the object name instead.
    if (!Own.isEmpty() && FNameRpt.trimmed() != objectName()) {
        QWidget* Form = kEkran::GetParentForm(this, false);
        for (TRptCustomDraw* Other : Form->findChildren<TRptCustomDraw*>()) {
            if (Other != this && Folded(Other->FNameRpt) == Own) {
                FNameRpt.clear();
                break;
            }
        }
    }
    // Example: two lines both named "Sep" in FNameRpt; the one checked second finds the first,
    // clears its own name and takes its objectName.
    if (FNameRpt.trimmed().isEmpty())
        FNameRpt = objectName();
}

void TRptCustomDraw::paintEvent(QPaintEvent*)
{
    // The base draws nothing; painting only refreshes the inch bounds.
    Set_Size();
}

void TRptCustomDraw::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Set_Size();
}

void TRptCustomDraw::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    Set_Size();
}

TRptHorLine::TRptHorLine(QWidget* AParent) : TRptCustomDraw(AParent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TRptHorLine::sizeHint() const
{
    // Example: a 4-pixel pen gives 4 / 2 + 3 = 5 pixels of height; a 0 or 1 pixel pen gives 3.
    return QSize(width(), FPen.width() / 2 + 3);
}

void TRptHorLine::SetPen(const QPen& Value)
{
    TRptCustomDraw::SetPen(Value);
    FitHeight();
}

void TRptHorLine::FitHeight()
{
    const int Wanted = FPen.width() / 2 + 3;
    // updateGeometry makes a layout read the new sizeHint before the height is set directly.
    updateGeometry();
    if (height() != Wanted)
        resize(width(), Wanted);
}

void TRptHorLine::paintEvent(QPaintEvent* Event)
{
    TRptCustomDraw::paintEvent(Event);
    QPainter P(this);
    P.setBrush(Qt::NoBrush);
    P.setPen(FPen);
    // The line runs along row 0 from the left edge to the last column.
    P.drawLine(QPoint(0, 0), QPoint(width() - 1, 0));
    // The height follows the pen; resizing inside a paint is left to the next turn.
    if (height() != FPen.width() / 2 + 3)
        QMetaObject::invokeMethod(this, &TRptHorLine::FitHeight, Qt::QueuedConnection);
}

namespace TDesignCommon {

double ScreenPixelsPerInch()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // Without a primary screen the resolution is 0, which Set_Size turns into all-zero bounds.
    return Screen ? Screen->logicalDotsPerInchX() : 0;
}

void Set_Size(const QWidget* AReport_Control, TRptSize& ASize)
{
    Set_Size(AReport_Control, ASize, ScreenPixelsPerInch());
}

void Set_Size(const QWidget* AReport_Control, TRptSize& ASize, double PixelsPerInch)
{
    auto Inches = [PixelsPerInch](int Pixels) -> TRptInch {
        // Example: at 96 pixels per inch a control at x = 96 with width 192 gets Left 1, Width 2
        // and Right 3.
        return PixelsPerInch > 0 ? TRptInch(Pixels) / TRptInch(PixelsPerInch) : 0;
    };
    const QRect G = AReport_Control->geometry();
    ASize.Left = Inches(G.x());
    ASize.Top = Inches(G.y());
    ASize.Width = Inches(G.width());
    ASize.Height = Inches(G.height());
    ASize.Right = Inches(G.x() + G.width());
    ASize.Bottom = Inches(G.y() + G.height());
}

bool Panel_Set_Size(QWidget* AReport_Control)
{
    auto* Draw = qobject_cast<TRptCustomDraw*>(AReport_Control);
    if (!Draw)
        return false;
    Draw->Set_Size();
    return true;
}

bool IsExitstNameRptField(const QObject*, QString& NameRpt)
{
    NameRpt.clear();
    return false;
}

QString Set_Name(const QWidget* AComponent, const QString& ANewName)
{
    // A blank new name falls back to the control's own objectName, trimmed names otherwise.
    const QString Base =
        ANewName.trimmed().isEmpty() ? AComponent->objectName() : ANewName.trimmed();
    // Taken compares folded names against every other object in the window; the control's current
    // objectName never counts as taken.
    auto Taken = [AComponent](const QString& Candidate) {
        if (Candidate == AComponent->objectName())
            return false;
        const QString Wanted = Folded(Candidate);
        for (const QObject* Other : AComponent->window()->findChildren<QObject*>()) {
            if (Other == AComponent)
                continue;
            QString Name;
            if (IsExitstNameRptField(Other, Name) && Folded(Name) == Wanted)
                return true;
        }
        return false;
    };
    QString Candidate = Base;
    // Suffixes start at 2: if "Line" is taken, "Line_2" is tried, then "Line_3", and so on until a
    // free one is found.
    for (int N = 2; Taken(Candidate); ++N)
        Candidate = Base + QLatin1Char('_') + QString::number(N);
    return Candidate;
}

} // namespace TDesignCommon
