#pragma once

#include "controls/Control_Events.h"

#include <QComboBox>
#include <QStringList>
#include <functional>
#include <optional>

// Where a text that matches no item is put as the one item the combo box adds by
// itself.
class TAutomaticText : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int Position READ Position WRITE setPosition)

public:
    static constexpr bool DefaultEnabled = false;
    static constexpr int DefaultPosition = -1;

    explicit TAutomaticText(QObject* Parent = nullptr) : QObject(Parent) {}

    bool Enabled() const { return FEnabled; }
    void setEnabled(bool V) { FEnabled = V; }
    // Index the item is inserted at; -1 appends it.
    int Position() const { return FPosition; }
    void setPosition(int V) { FPosition = V < 0 ? -1 : V; }

private:
    bool FEnabled = DefaultEnabled;
    int FPosition = DefaultPosition;
};

// A drop-down list with a keyboard-only read-only mode, a switch that keeps the
// mouse wheel from changing the selection while the list is closed, a text that
// selects the item it matches (ignoring blanks and Turkish case), and item
// templates: each item can carry lines, kept in an ini file.
class TKvnComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool MouseWheel READ MouseWheel WRITE setMouseWheel)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(TAutomaticText* AutomaticText READ AutomaticText CONSTANT)

public:
    static constexpr bool DefaultReadOnly = false;
    static constexpr bool DefaultMouseWheel = true;

    using TMouseWheelEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift,
                                                int WheelDelta, QPoint Pos, bool& Handled)>;

    explicit TKvnComboBox(QWidget* Parent = nullptr);

    bool ReadOnly() const { return FReadOnly; }
    void setReadOnly(bool V);
    bool MouseWheel() const { return FMouseWheel; }
    void setMouseWheel(bool V) { FMouseWheel = V; }
    TAutomaticText* AutomaticText() const { return FAutomatic; }

    QString Text() const;
    void setText(const QString& Value);

    // Index of the first item matching Value, -1 when none.
    int MatchIndex(const QString& Value) const;
    // Index of the item the combo box added by itself, -1 while there is none.
    int AutomaticIndex() const { return FOncekiYer; }

    void Add_Sablon(const QString& Caption, const QStringList& Sablonlar);
    // Lines of the item at Index (a negative index: the selected item); none when
    // the index is outside the items.
    std::optional<QStringList> Get_Sablon(int Index) const;
    void Remove(const QString& Value);
    // Replaces the items by the templates of the file; Liste, when given, gets
    // their captions too. False when the file cannot be read.
    bool Load_Sablon(const QString& Sablon_Dosyasi, QStringList* Liste = nullptr);
    // Writes every item's lines into the file, replacing its earlier templates.
    bool Save_Sablon(const QString& Sablon_Dosyasi) const;

    // The window's handlers; while read-only they still see every key.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TMouseWheelEvent OnMouseWheel;

protected:
    void keyPressEvent(QKeyEvent* E) override;
    void wheelEvent(QWheelEvent* E) override;

private:
    void setAutomaticItem(const QString& Value);

    TAutomaticText* FAutomatic;
    bool FReadOnly = DefaultReadOnly;
    bool FMouseWheel = DefaultMouseWheel;
    int FOncekiYer = -1;
};
