#pragma once

#include <QTreeWidgetItem>

// The number a list row keeps with one of its sub-items (a stored entry's
// DB_Id, its position, ...), so that a window can find the entry a row shows
// without parsing the row's texts. Kept as 64 bits: database ids are 64-bit and
// nothing is gained by cutting them.
inline void Set_SubItem_Object(QTreeWidgetItem* Item, int Column, qint64 Value)
{
    if (Item)
        Item->setData(Column, Qt::UserRole, Value);
}

// 0 when the sub-item keeps no number.
inline qint64 SubItem_Object(const QTreeWidgetItem* Item, int Column)
{
    if (!Item)
        return 0;
    const QVariant Value = Item->data(Column, Qt::UserRole);
    return Value.isValid() ? Value.toLongLong() : 0;
}
