#pragma once

// The tests every configuration-file section passes for each of its keys,
// written once and run for each section by a traits type (see the section
// tests) that names:
//   Section, Kind             the section class and its enum of value kinds
//   keyCount, keys()          its keys in the order of their constants
//   accessors()               every key's getter and setter
//   whole(section)            the section's object
//   probe, probeRead(kind)    a stored value each kind reads in its own way
//   start(), sample(key)      where a setter starts, what it stores and reads
//   SetterWatch               what the section announces after a setter
//   readRows()                typed reads of stored values
// Each key and each read row is checked on its own, named in the failure
// message; a fatal failure ends only that key's or row's check.

#include "JsonTestSupport.h"
#include "SectionAccessor.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string>
#include <vector>

// One key with its kind and the value it reads as when missing.
template <typename Kind>
struct SectionKey
{
    QString key;
    Kind kind;
    QJsonValue def;
    bool hasSetter = true;
};

// A stored value and what the key's getter reads from it.
struct SectionRead
{
    const char* label;
    QString key;
    QJsonValue stored;  // undefined: the key is missing
    QJsonValue expected;
};

// What a setter stores and what the getter then reads.
struct SectionSample
{
    QJsonValue stored;
    QJsonValue read;
};

template <typename Traits>
class SectionKeyTest : public ::testing::Test
{
protected:
    using Section = typename Traits::Section;
    using Key = SectionKey<typename Traits::Kind>;
    using Accessor = SectionAccessor<Section>;

    template <typename Check>
    static void forEachKey(Check check)
    {
        for (const Key& row : Traits::keys()) {
            SCOPED_TRACE(row.key.toStdString());
            check(row, Accessor::find(Traits::accessors(), row.key));
        }
    }
};

TYPED_TEST_SUITE_P(SectionKeyTest);

TYPED_TEST_P(SectionKeyTest, ConstantsFollowTheKeyTableInOrder)
{
    const auto expected = TypeParam::keys();
    const auto& accessors = TypeParam::accessors();
    ASSERT_EQ(expected.size(), TypeParam::keyCount);
    ASSERT_EQ(accessors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(accessors[i].key, expected[i].key) << "position " << i;
}

TYPED_TEST_P(SectionKeyTest, MissingKeyReadsTheDefaultAndIsAddedAsNull)
{
    using Section = typename TypeParam::Section;
    this->forEachKey([](const auto& row, const auto* a) {
        ASSERT_NE(a, nullptr);
        Section section(QJsonObject{});
        EXPECT_EQ(a->get(section), row.def);
        const QJsonObject after = TypeParam::whole(section);
        ASSERT_TRUE(after.contains(row.key));
        EXPECT_TRUE(after.value(row.key).isNull());
        EXPECT_EQ(after.size(), 1);
    });
}

TYPED_TEST_P(SectionKeyTest, ProbeReadsByKind)
{
    using Section = typename TypeParam::Section;
    this->forEachKey([](const auto& row, const auto* a) {
        ASSERT_NE(a, nullptr);
        Section section(QJsonObject{{row.key, TypeParam::probe}});
        EXPECT_EQ(a->get(section), TypeParam::probeRead(row.kind));
    });
}

TYPED_TEST_P(SectionKeyTest, SetterStoresTheKindsJsonTypeAndAnnouncesOnce)
{
    using Section = typename TypeParam::Section;
    this->forEachKey([](const auto& row, const auto* a) {
        ASSERT_NE(a, nullptr);
        if (!row.hasSetter) {
            EXPECT_FALSE(a->set) << "nothing sets this key";
            return;
        }
        ASSERT_TRUE(a->set);
        const SectionSample sample = TypeParam::sample(row);
        Section section(TypeParam::start());
        typename TypeParam::SetterWatch seen(section);

        a->set(section, sample.stored);

        EXPECT_EQ(TypeParam::whole(section).value(row.key), sample.stored);  // QJsonValue compares the JSON type too
        EXPECT_EQ(a->get(section), sample.read);
        seen.expectOnce(section);
    });
}

// Reading never repairs a value; a missing key is added as null.
TYPED_TEST_P(SectionKeyTest, ReadConvertsByKindAndLeavesTheStoredValue)
{
    using Section = typename TypeParam::Section;
    for (const SectionRead& row : TypeParam::readRows()) {
        SCOPED_TRACE(row.label);
        [&row] {
            const auto* a = SectionAccessor<Section>::find(TypeParam::accessors(), row.key);
            ASSERT_NE(a, nullptr);
            Section section(sectionWith(row.key, row.stored));

            EXPECT_EQ(a->get(section), row.expected);
            EXPECT_EQ(TypeParam::whole(section).value(row.key),
                      row.stored.isUndefined() ? SectionValues::null : row.stored);
        }();
    }
}

REGISTER_TYPED_TEST_SUITE_P(SectionKeyTest, ConstantsFollowTheKeyTableInOrder,
                            MissingKeyReadsTheDefaultAndIsAddedAsNull, ProbeReadsByKind,
                            SetterStoresTheKindsJsonTypeAndAnnouncesOnce, ReadConvertsByKindAndLeavesTheStoredValue);
