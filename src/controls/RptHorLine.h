#pragma once

#include <QPen>
#include <QWidget>

// A length in inches.
using TRptInch = long double;

// Position and size of a report control in inches, kept from its pixel bounds.
struct TRptSize
{
    TRptInch Left = 0, Top = 0, Width = 0, Height = 0, Right = 0, Bottom = 0;
};

// Base of the report drawing controls: a pen, a report name unique on its
// window, and the control's bounds in inches.
class TRptCustomDraw : public QWidget
{
    Q_OBJECT
public:
    explicit TRptCustomDraw(QWidget* AParent = nullptr);
    ~TRptCustomDraw() override;

    // Checks the report name and takes the size once the window has placed and
    // named its controls: on the first show, or at the first call, whichever
    // comes first; later calls do nothing.
    virtual void Loaded();
    // Renames the control; its report name is checked again.
    void SetName(const QString& AName);

    QString NameRpt() const { return FNameRpt; }
    void SetNameRpt(const QString& Value) { FNameRpt = Value; }
    Qt::PenStyle FocusPenStyle() const { return FFocusPenStyle; }
    void SetFocusPenStyle(Qt::PenStyle Value) { FFocusPenStyle = Value; }
    const TRptSize& Size() const { return FSize; }
    const QPen& Pen() const { return FPen; }
    virtual void SetPen(const QPen& Value);

    void Set_Size();

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void CheckNameRpt();

    QPen FPen;
    TRptSize FSize;
    Qt::PenStyle FFocusPenStyle = Qt::NoPen;
    QString FNameRpt;

private:
    bool FLoaded = false;
};

// One horizontal line drawn with the pen; the windows use it as a separator.
class TRptHorLine : public TRptCustomDraw
{
    Q_OBJECT
public:
    explicit TRptHorLine(QWidget* AParent = nullptr);
    void SetPen(const QPen& Value) override;
    // The length the window gave the line, and the height its pen needs; a layout keeps both,
    // since the line is placed by its bounds.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void FitHeight();
};

namespace TDesignCommon {

// The screen's logical pixels per inch across.
double ScreenPixelsPerInch();
void Set_Size(const QWidget* AReport_Control, TRptSize& ASize);
// The same at a given resolution; a resolution of 0 or less gives all zeros.
void Set_Size(const QWidget* AReport_Control, TRptSize& ASize, double PixelsPerInch);
bool Panel_Set_Size(QWidget* AReport_Control);
// Report containers would answer here; this program has none, so no name is
// ever taken by one.
bool IsExitstNameRptField(const QObject* AComponent, QString& NameRpt);
QString Set_Name(const QWidget* AComponent, const QString& ANewName);

} // namespace TDesignCommon
