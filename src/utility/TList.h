#pragma once

#include <QList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

// The owning list behind every record list of the program. Each item reachable
// through the list belongs to it: clearing, deleting an item and destroying the
// list free the items. Ownership enters through std::unique_ptr and leaves the
// same way (Set_Item, Delete_NoFree), so a hand-over is visible at the call.
//
// Indexes are 64-bit and checked on all their bits: an index beyond the 32-bit
// range is an error, never a different slot.
template <class T> class TList
{
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    TList(TList&& other) noexcept : FItems(std::exchange(other.FItems, {})) {}
    TList& operator=(TList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            FItems = std::exchange(other.FItems, {});
        }
        return *this;
    }
    virtual ~TList() { TList::Clear(); }

    qint64 Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    T* Get_Item(qint64 Index) const { return FItems.at(CheckedIndex(Index, Count())); }
    T* operator[](qint64 Index) const { return Get_Item(Index); }
    T* Items(qint64 Index) const { return Get_Item(Index); }

    // The list takes Value; the object that leaves the slot goes back to the
    // caller unfreed.
    [[nodiscard]] std::unique_ptr<T> Set_Item(qint64 Index, std::unique_ptr<T> Value)
    {
        T*& slot = FItems[CheckedIndex(Index, Count())];
        std::unique_ptr<T> previous(slot);
        slot = Value.release();
        return previous;
    }

    T* Add()
    {
        auto item = std::make_unique<T>();
        return Add(std::move(item));
    }
    T* Add(qint64& Index)
    {
        T* item = Add();
        Index = Count() - 1;
        return item;
    }
    // A null item becomes an empty slot.
    T* Add(std::unique_ptr<T> Item)
    {
        T* raw = Item.get();
        FItems.append(raw);
        Item.release();
        return raw;
    }
    T* Add(std::unique_ptr<T> Item, qint64& Index)
    {
        T* raw = Add(std::move(Item));
        Index = Count() - 1;
        return raw;
    }

    // Moves every item of AList to the end of this list, so that no object is
    // owned twice; AList is left empty. Returns how many items came over.
    qint64 AddItems(TList& AList)
    {
        const qint64 moved = AList.Count();
        if (&AList == this)
            return moved;
        FItems.append(AList.FItems);
        AList.FItems.clear();
        return moved;
    }

    T* AddFirst() { return Insert_Create(0); }
    T* AddFirst(qint64& Index)
    {
        Index = 0;
        return Insert_Create(0);
    }

    // A new item just before Dest_Item, or at the front when it is not in the list.
    T* Insert(const T* Dest_Item)
    {
        qint64 index = 0;
        return Insert(Dest_Item, index);
    }
    T* Insert(const T* Dest_Item, qint64& Index)
    {
        Index = qMax<qint64>(Find(Dest_Item), 0);
        return Insert_Create(Index);
    }
    // Into an empty list the item is appended whatever Index says; otherwise a
    // negative Index means the front and Index may be at most Count.
    T* Insert(qint64 Index, std::unique_ptr<T> Item)
    {
        if (FItems.isEmpty())
            return Add(std::move(Item));
        const qint64 at = CheckedIndex(qMax<qint64>(Index, 0), Count() + 1);
        T* raw = Item.get();
        FItems.insert(at, raw);
        Item.release();
        return raw;
    }
    T* Insert_Create(qint64 Index) { return Insert(Index, std::make_unique<T>()); }

    // Identity, not equality: the first slot that holds this very object.
    qint64 Find(const T* Item) const
    {
        for (qint64 i = 0; i < Count(); ++i)
            if (FItems.at(i) == Item)
                return i;
        return -1;
    }

    // Frees every item in index order and empties the list. A destructor that
    // throws does not keep the other items from being freed.
    virtual void Clear()
    {
        const QList<T*> items = std::exchange(FItems, {});
        for (T* item : items)
            FreeQuietly(item);
    }

    // An index at or beyond Count is ignored (callers delete "the last row"
    // without checking); a negative one is a caller error.
    void Delete(qint64 Index) { FreeQuietly(TakeSlot(Index).release()); }
    [[nodiscard]] std::unique_ptr<T> Delete_NoFree(qint64 Index) { return TakeSlot(Index); }

    // Reorders references without creating or freeing items.
    void Move(qint64 CurIndex, qint64 NewIndex)
    {
        FItems.move(CheckedIndex(CurIndex, Count()), CheckedIndex(NewIndex, Count()));
    }
    void Exchange(qint64 Index1, qint64 Index2)
    {
        FItems.swapItemsAt(CheckedIndex(Index1, Count()), CheckedIndex(Index2, Count()));
    }

    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }

private:
    static qsizetype CheckedIndex(qint64 Index, qint64 Limit)
    {
        if (Index < 0 || Index >= Limit)
            throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
        return static_cast<qsizetype>(Index);
    }

    std::unique_ptr<T> TakeSlot(qint64 Index)
    {
        if (Index >= Count())
            return nullptr;
        const qsizetype at = CheckedIndex(Index, Count());
        std::unique_ptr<T> item(FItems.at(at));
        FItems.removeAt(at);
        return item;
    }

    static void FreeQuietly(T* item)
    {
        try {
            delete item;
        } catch (...) {
            // A failing destructor must not leave the list half-cleared or
            // leak the items after it.
        }
    }

    QList<T*> FItems;
};
