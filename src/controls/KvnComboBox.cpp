/*
 * A combo box that finds items through a reduced match form, can add one item of its own for a
 * text that matches none, and keeps a list of lines with each item, stored in one section of an
 * ini-style file. setText selects the matching item or falls back on setAutomaticItem. FOncekiYer
 * holds the row of that added item, and the constructor's model connections keep it on the same
 * row while other rows are inserted, removed or reset. Load_Sablon and Save_Sablon touch only the
 * section named by kSection and keep every other line of the file.
 */
#include "controls/KvnComboBox.h"

#include "utility/kStr.h"

#include <QAbstractItemView>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWheelEvent>

namespace {

const QByteArray kSection = QByteArrayLiteral("Sablonlar");
// QComboBox::addItem stores its userData under Qt::UserRole, so addItem(Caption, lines) fills the
// same role that setItemData and Get_Sablon use.
constexpr int kLinesRole = Qt::UserRole;

// MatchIndex compares both the value and each item only in this form, so any difference the two
// kStr calls remove does not stop a match.
QString matchForm(const QString& S)
{
    return kStr::Bosluk_At(kStr::Buyuk_Harfe_Cevir(S));
}

bool isSectionHeader(const QByteArray& Line, QByteArray* Name = nullptr)
{
    const QByteArray t = Line.trimmed();
    // A header needs both brackets. "[]" passes with an empty name, which never equals kSection.
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (Name)
        *Name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

QList<QByteArray> readLines(const QString& File, bool* Ok)
{
    QFile f(File);
    *Ok = f.open(QIODevice::ReadOnly);
    QList<QByteArray> lines;
    // On a failed open the list is empty and *Ok is false; Save_Sablon then builds the file from
    // nothing.
    if (!*Ok)
        return lines;
    // Splitting on '\n' and chopping a trailing '\r' reads CRLF and LF files alike. The final
    // newline leaves an empty last piece, which is removed below so that each load and save does
    // not add a blank line.
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Range [Begin, End) of the section's value lines; Begin is -1 when the file has
// no such section.
void findSection(const QList<QByteArray>& Lines, qsizetype& Begin, qsizetype& End)
{
    // Example: for the lines "[A]", "x", "[Sablonlar]", "s0000=…", "[B]", Begin becomes 3 and End
    // becomes 4.
    Begin = -1;
    End = Lines.size();
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        QByteArray name;
        if (!isSectionHeader(Lines[i], &name))
            continue;
        // Only the first section with the name counts; its range ends at the next header of any
        // name, or at the end of the file.
        if (Begin >= 0) {
            End = i;
            return;
        }
        if (name.compare(kSection, Qt::CaseInsensitive) == 0)
            Begin = i + 1;
    }
}

} // namespace

TKvnComboBox::TKvnComboBox(QWidget* Parent)
    : QComboBox(Parent), FAutomatic(new TAutomaticText(this))
{
    // The automatic item is followed through every change of the list, so that a
    // list changed by code never lets a later text overwrite an ordinary item.
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int First, int Last) {
                // When the added item itself is removed, it is gone. Rows removed before it shift
                // it up by their count: with the item at 5 and rows 1..2 removed, it moves to 3.
                if (FOncekiYer >= First && FOncekiYer <= Last)
                    FOncekiYer = -1;
                else if (FOncekiYer > Last)
                    FOncekiYer -= Last - First + 1;
            });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int First, int Last) {
                // Rows inserted at or before it push it down: with the item at 3 and two rows
                // inserted at 3, it moves to 5.
                if (FOncekiYer >= First)
                    FOncekiYer += Last - First + 1;
            });
    // Covers clear(), which Load_Sablon calls.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { FOncekiYer = -1; });
}

void TKvnComboBox::setReadOnly(bool V)
{
    FReadOnly = V;
    // An editable list takes its keys in its own line edit.
    if (lineEdit())
        lineEdit()->setReadOnly(V);
}

QString TKvnComboBox::Text() const
{
    return currentText();
}

int TKvnComboBox::MatchIndex(const QString& Value) const
{
    const QString wanted = matchForm(Value);
    for (int i = 0; i < count(); ++i)
        if (matchForm(itemText(i)) == wanted)
            return i;
    return -1;
}

void TKvnComboBox::setText(const QString& Value)
{
    // Text that is unchanged does nothing, so no item is added or moved for it.
    if (Value == Text())
        return;
    // This first pass shows the exact text. The match below may then select an item through the
    // looser form and replace it. A non-editable box with no exact match is left with no
    // selection.
    if (isEditable())
        setEditText(Value);
    else
        setCurrentIndex(findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    const int i = MatchIndex(Value);
    // Without a match, the added item takes the text only while AutomaticText is enabled.
    if (i >= 0)
        setCurrentIndex(i);
    else if (FAutomatic->Enabled())
        setAutomaticItem(Value);
}

void TKvnComboBox::setAutomaticItem(const QString& Value)
{
    // An existing added item is reused. If it is not the last row and no position is set, it is
    // moved to the end; otherwise only its text changes.
    if (FOncekiYer >= 0) {
        if (FOncekiYer != count() - 1 && FAutomatic->Position() < 0) {
            removeItem(FOncekiYer);
            // removeItem has already reset FOncekiYer through the rowsRemoved connection, so it is
            // set again here.
            addItem(Value);
            FOncekiYer = count() - 1;
        } else
            setItemText(FOncekiYer, Value);
    } else {
        // A stored position past the end is reset to -1 for good, so the item is appended.
        // Example: Position 7 with 4 items gives index 4.
        if (FAutomatic->Position() >= count())
            FAutomatic->setPosition(-1);
        if (FAutomatic->Position() < 0) {
            addItem(Value);
            FOncekiYer = count() - 1;
        } else {
            const int at = FAutomatic->Position();
            // FOncekiYer is -1 during this insert, so the rowsInserted connection leaves it alone
            // until it is set on the next line.
            insertItem(at, Value);
            FOncekiYer = at;
        }
    }
    // Selecting the item makes Text() return Value.
    setCurrentIndex(FOncekiYer);
}

void TKvnComboBox::Add_Sablon(const QString& Caption, const QStringList& Sablonlar)
{
    // A caption that Trim leaves empty adds nothing.
    if (kStr::Trim(Caption).isEmpty())
        return;
    // The caption is stored as the first line, as Load_Sablon does, so Get_Sablon returns the
    // caption plus the templates in both cases.
    const QStringList lines = QStringList{Caption} + Sablonlar;
    const int i = MatchIndex(Caption);
    // A matching item gets the new lines but keeps its own text.
    if (i >= 0)
        setItemData(i, lines, kLinesRole);
    else
        addItem(Caption, lines);
}

std::optional<QStringList> TKvnComboBox::Get_Sablon(int Index) const
{
    const int i = Index < 0 ? currentIndex() : Index;
    if (i < 0 || i >= count())
        return std::nullopt;
    const QVariant v = itemData(i, kLinesRole);
    // An item added without lines, such as the added item, gives no value rather than an empty
    // list.
    if (!v.isValid())
        return std::nullopt;
    return v.toStringList();
}

void TKvnComboBox::Remove(const QString& Value)
{
    const int i = MatchIndex(Value);
    if (i >= 0)
        removeItem(i);
}

bool TKvnComboBox::Load_Sablon(const QString& Sablon_Dosyasi, QStringList* Liste)
{
    // The items are cleared even when the file then cannot be read.
    clear();
    if (Liste)
        Liste->clear();
    bool ok = false;
    const QList<QByteArray> lines = readLines(Sablon_Dosyasi, &ok);
    if (!ok)
        return false;
    qsizetype begin = 0, end = 0;
    findSection(lines, begin, end);
    // When begin is -1 the loop never runs, so a file without the section loads no items and still
    // returns true.
    for (qsizetype i = begin; begin >= 0 && i < end; ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        if (eq < 0)
            continue;
        // The value after the key ("s" and four digits); reading from the "=" also
        // keeps a list of more than 10000 items readable.
        const QString text = kStr::Sifresini_Coz(QString::fromLatin1(lines[i].mid(eq + 1)));
        // Any form of line break splits the decoded value; Save_Sablon joins the lines with '\r'.
        QStringList item = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (!item.isEmpty() && item.last().isEmpty())
            item.removeLast();
        // A value with no lines is skipped, because an item needs its first line as the caption.
        if (item.isEmpty())
            continue;
        addItem(item.first(), item);
        if (Liste)
            Liste->append(item.first());
    }
    return true;
}

bool TKvnComboBox::Save_Sablon(const QString& Sablon_Dosyasi) const
{
    QList<QByteArray> section;
    // Keys are numbered by position: item 12 is written as s0012. An item without lines is written
    // with an empty value.
    for (int i = 0; i < count(); ++i) {
        const QStringList lines = itemData(i, kLinesRole).toStringList();
        QString text;
        for (const QString& line : lines)
            text += line + u'\r';
        const QString value = lines.isEmpty() ? QString() : kStr::Sifreli_Yazi(kStr::Trim(text));
        // Latin-1 on both sides: Load_Sablon reads the value back with fromLatin1.
        section.append(QStringLiteral("s%1=%2").arg(i, 4, 10, QChar(u'0')).arg(value).toLatin1());
    }
    bool exists = false;
    // A file that cannot be read counts as empty, so the section is appended and the file is
    // written new.
    QList<QByteArray> lines = readLines(Sablon_Dosyasi, &exists);
    qsizetype begin = 0, end = 0;
    findSection(lines, begin, end);
    // The whole section is replaced: an item removed since the last save must not
    // come back from a key left over in the file.
    if (begin < 0) {
        lines.append('[' + kSection + ']');
        lines.append(section);
    } else {
        // The old keys are removed as one block and the new ones are inserted at the same place,
        // so the section keeps its position among the other sections.
        lines.remove(begin, end - begin);
        for (qsizetype i = 0; i < section.size(); ++i)
            lines.insert(begin + i, section[i]);
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile out(Sablon_Dosyasi);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& line : lines)
        out.write(line + "\r\n");
    return out.commit();
}

void TKvnComboBox::keyPressEvent(QKeyEvent* E)
{
    int key = E->key();
    if (OnKeyDown)
        OnKeyDown(this, key, E->modifiers());
    // ch is null when the key produced no text, so OnKeyPress sees only keys that produce
    // characters.
    QChar ch = E->text().isEmpty() ? QChar() : E->text()[0];
    if (!ch.isNull() && OnKeyPress)
        OnKeyPress(this, ch);
    // Read-only: the window still sees every key, the list never does.
    if (FReadOnly || key == 0 || (!E->text().isEmpty() && ch.isNull())) {
        E->accept();
        return;
    }
    QComboBox::keyPressEvent(E);
}

void TKvnComboBox::wheelEvent(QWheelEvent* E)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, E->modifiers(), E->angleDelta().y(), E->position().toPoint(), handled);
    // The wheel changes the selection only when MouseWheel is on or the popup list is open. A
    // handler that sets handled stops it in every case.
    if (handled || (!FMouseWheel && !view()->isVisible())) {
        E->accept();
        return;
    }
    QComboBox::wheelEvent(E);
}
