/*
 * Checks TList as an owning list of pointers: it frees items on Delete and Clear, hands ownership
 * back from Delete_NoFree and Set_Item, and range-checks indexes. Tracked records each destroyed
 * id in a shared vector that the fixture clears before every test. Tests can therefore compare
 * exactly which objects were freed, and in what order.
 */
#include "utility/TList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Records its own destruction so tests can see exactly which objects a list freed.
struct Tracked
{
    static inline std::vector<int> freed;
    int id = 0;
    bool throwOnFree = false;

    Tracked() = default;
    explicit Tracked(int i, bool throws = false) : id(i), throwOnFree(throws) {}
    // The id is recorded before throwing, so an object whose destructor throws still counts as
    // freed. noexcept(false) lets the exception reach the list.
    ~Tracked() noexcept(false)
    {
        freed.push_back(id);
        if (throwOnFree)
            throw std::runtime_error("destructor failed");
    }
};

class TListTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::freed.clear(); }

    static void Fill(TList<Tracked>& list, std::initializer_list<int> ids)
    {
        for (int id : ids)
            list.Add(std::make_unique<Tracked>(id));
    }
    static std::vector<int> Ids(const TList<Tracked>& list)
    {
        std::vector<int> ids;
        for (const Tracked* t : list)
            ids.push_back(t ? t->id : -1);
        return ids;
    }
};

// Add(index) appends a default item and reports index 3 after three items. Find compares
// addresses, so a separate Tracked with the same id is not found, and an empty list gives -1.
TEST_F(TListTest, AddReportsIndexAndFindUsesIdentity)
{
    TList<Tracked> list;
    Fill(list, {1, 2, 3});
    qint64 index = -1;
    Tracked* added = list.Add(index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.Get_Item(3), added);
    EXPECT_EQ(list.Find(added), 3);

    Tracked lookalike(1);
    EXPECT_EQ(list.Find(&lookalike), -1);
    TList<Tracked> empty;
    EXPECT_EQ(empty.Find(added), -1);
}

// Insert(target) puts the new item just before target, or at the front when the list is empty or
// target is absent. Insert(index, item) treats a negative index as 0 and accepts Count to append.
// A non-empty list throws past Count, yet an empty list accepts index 5.
TEST_F(TListTest, InsertPlacesItemsAsCallersExpect)
{
    TList<Tracked> list;
    Tracked outsider;
    list.Insert(&outsider)->id = 7; // empty list: the only item
    EXPECT_EQ(Ids(list), (std::vector<int>{7}));

    Fill(list, {8});
    list.Insert(list.Get_Item(1))->id = 9; // just before its target
    EXPECT_EQ(Ids(list), (std::vector<int>{7, 9, 8}));
    qint64 at = -1;
    list.Insert(&outsider, at)->id = 6; // absent target: the front
    EXPECT_EQ(at, 0);
    EXPECT_EQ(Ids(list), (std::vector<int>{6, 7, 9, 8}));

    list.Insert(-3, std::make_unique<Tracked>(5));
    EXPECT_EQ(list.Get_Item(0)->id, 5);
    list.Insert(list.Count(), std::make_unique<Tracked>(10));
    EXPECT_EQ(list.Get_Item(list.Count() - 1)->id, 10);
    EXPECT_THROW(list.Insert(list.Count() + 1, std::make_unique<Tracked>(11)), std::out_of_range);

    TList<Tracked> empty;
    empty.Insert(5, std::make_unique<Tracked>(12));
    EXPECT_EQ(Ids(empty), (std::vector<int>{12}));
}

// Indexes at or beyond Count, up to 2⁴⁰, are ignored and free nothing. A negative index throws.
TEST_F(TListTest, DeleteIgnoresIndexesAtOrBeyondCountButRejectsNegative)
{
    TList<Tracked> list;
    Fill(list, {1, 2, 3});
    for (qint64 index : {qint64(3), qint64(1000), qint64(1) << 40})
        list.Delete(index);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Tracked::freed.empty());
    EXPECT_THROW(list.Delete(-1), std::out_of_range);

    list.Delete(1);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(Tracked::freed, (std::vector<int>{2}));
}

// Both calls return the removed object as a unique_ptr, so neither frees it. Clear then frees only
// id 3.
TEST_F(TListTest, DeleteNoFreeAndSetItemHandObjectsBack)
{
    TList<Tracked> list;
    Fill(list, {1, 2});
    std::unique_ptr<Tracked> taken = list.Delete_NoFree(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, 1);
    EXPECT_EQ(Ids(list), (std::vector<int>{2}));

    std::unique_ptr<Tracked> old = list.Set_Item(0, std::make_unique<Tracked>(3));
    EXPECT_EQ(old->id, 2);
    EXPECT_TRUE(Tracked::freed.empty());
    list.Clear();
    EXPECT_EQ(Tracked::freed, (std::vector<int>{3}));
    EXPECT_EQ(list.Count(), 0);
}

// Moving 2 items empties source. Adding a list to itself returns 7 but adds no duplicates. Sorting
// makes the check independent of which list is destroyed first, and every id must appear exactly
// once.
TEST_F(TListTest, AddItemsMovesOwnershipSoEveryObjectIsFreedOnce)
{
    {
        TList<Tracked> target;
        TList<Tracked> source;
        Fill(target, {1, 2, 3, 4, 5});
        Fill(source, {6, 7});
        EXPECT_EQ(target.AddItems(source), 2);
        EXPECT_EQ(Ids(target), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(source.Count(), 0);
        EXPECT_EQ(target.AddItems(target), 7);
        EXPECT_EQ(target.Count(), 7);
    }
    std::vector<int> freed = Tracked::freed;
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TListTest, IndexesAreCheckedOnAllSixtyFourBits)
{
    TList<Tracked> list;
    Fill(list, {1});
    // The low 32 bits of these are 0, a valid slot.
    for (qint64 index : {qint64(1) << 32, -(qint64(1) << 32)}) {
        EXPECT_THROW(list.Get_Item(index), std::out_of_range) << index;
        EXPECT_THROW((void)list.Set_Item(index, nullptr), std::out_of_range) << index;
    }
    // An index equal to Count is also out of range.
    EXPECT_THROW(list.Get_Item(1), std::out_of_range);
}

// Clear carries on past the throw from id 2, skips the null slot, frees front to back and still
// leaves the list empty.
TEST_F(TListTest, ClearFreesTheRestWhenADestructorThrows)
{
    TList<Tracked> list;
    list.Add(std::make_unique<Tracked>(1));
    list.Add(std::make_unique<Tracked>(2, true));
    list.Add(nullptr);
    list.Add(std::make_unique<Tracked>(3));
    list.Clear();
    EXPECT_EQ(Tracked::freed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
