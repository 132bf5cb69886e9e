/*
 * Checks the model predicates of TDeviceModelsManagement and TDeviceList::Is_TFT_Device against a
 * fixed table of model numbers, then checks the model names. Each table row gives one model and
 * the expected answer of all seven predicates. A model in two categories, such as 12 (GLCD and
 * access) or 18 (relay and Ethernet), is therefore checked for both in one row. Models 0, 117, 162
 * and 255 belong to none. The name test pins the fixed names, the empty ones and the two pairs of
 * models that share a name.
 */
#include "network_tool/Device_Models.h"
#include "network_tool/Network_Device.h"

#include <QSet>
#include <gtest/gtest.h>

namespace M = TDeviceModelsManagement;

// One table row: a model number and the expected result of each of the seven predicates, in the
// order the test checks them.
struct CategoryCase
{
    int Model;
    bool GLCD, Access, Panel, Relay, Sound, Ethernet, TFT;
};

class ModelCategories : public ::testing::TestWithParam<CategoryCase>
{
};

TEST_P(ModelCategories, MembershipFollowsTheTable)
{
    const CategoryCase c = GetParam();
    EXPECT_EQ(M::Is_GLCD_Device(c.Model), c.GLCD);
    EXPECT_EQ(M::Is_Access_Device(c.Model), c.Access);
    EXPECT_EQ(M::Is_Panel_Device(c.Model), c.Panel);
    EXPECT_EQ(M::Is_Relay_Card_Device(c.Model), c.Relay);
    EXPECT_EQ(M::Is_Sound_Device(c.Model), c.Sound);
    EXPECT_EQ(M::Is_Ethernet_Device(c.Model), c.Ethernet);
    EXPECT_EQ(TDeviceList::Is_TFT_Device(TDeviceModel(c.Model)), c.TFT);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelCategories,
    ::testing::Values(CategoryCase{0, false, false, false, false, false, false, false},
                      CategoryCase{12, true, true, false, false, false, false, false},
                      CategoryCase{13, true, false, true, false, false, false, false},
                      CategoryCase{17, false, false, false, false, true, false, false},
                      CategoryCase{18, false, false, false, true, false, true, false},
                      CategoryCase{81, false, true, false, false, false, false, false},
                      CategoryCase{102, false, false, false, false, false, true, false},
                      CategoryCase{117, false, false, false, false, false, false, false},
                      CategoryCase{139, false, false, true, false, false, false, true},
                      CategoryCase{141, false, false, true, false, false, false, true},
                      CategoryCase{161, false, false, false, true, false, true, false},
                      CategoryCase{162, false, false, false, false, false, false, false},
                      CategoryCase{255, false, false, false, false, false, false, false}));

// Counts over every byte value 0..255, so adding a model to the Ethernet set or dropping one from
// it changes the total.
TEST(DeviceModels, EthernetSetHasThirtyEightModels)
{
    int n = 0;
    for (int m = 0; m < 256; ++m)
        n += M::Is_Ethernet_Device(m) ? 1 : 0;
    EXPECT_EQ(n, 38);
}

TEST(DeviceModels, NamesOfTheFixedOrdinalsAndSharedNames)
{
    EXPECT_EQ(M::Get_Device_Model_Name(0), QStringLiteral("None"));
    EXPECT_EQ(M::Get_Device_Model_Name(TDeviceModel::dmTunestra), QStringLiteral("Tunestra"));
    EXPECT_TRUE(M::Get_Device_Model_Name(117).isEmpty());
    EXPECT_TRUE(M::Get_Device_Model_Name(162).isEmpty());
    EXPECT_TRUE(M::Get_Device_Model_Name(-1).isEmpty());
    EXPECT_EQ(M::Get_Device_Model_Name(85), M::Get_Device_Model_Name(140));
    EXPECT_EQ(M::Get_Device_Model_Name(103), M::Get_Device_Model_Name(141));
    // Apart from the two shared pairs every named model has a name of its own.
    QSet<QString> names;
    // 140 and 141 are skipped because they repeat the names of 85 and 103, and 117 because its
    // name is empty. Every other name must be non-empty and distinct, so the set holds kModelCount
    // - 3 names.
    for (int m = 0; m < M::kModelCount; ++m)
        if (m != 117 && m != 140 && m != 141) {
            EXPECT_FALSE(M::Get_Device_Model_Name(m).isEmpty()) << m;
            names.insert(M::Get_Device_Model_Name(m));
        }
    EXPECT_EQ(names.size(), M::kModelCount - 3);
}
