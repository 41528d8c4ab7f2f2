/*
 * Checks the two-way mapping between host unit codes and Zr_Unit, a named length held in
 * millimetres. One table of codes, metre factors and names drives the round trip from code to unit
 * and back, and further tests cover codes and values outside it. Conversions report through a
 * result and write their output argument only on success. The write unit and the sending system
 * unit are process-wide, so the test that changes them puts the old values back.
 */
#include "Zr_Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct UnitCase {
    TARVUnit code;
    int number;       // the host code as a number
    double metres;    // metres per unit
    const char16_t* text;
};

// Derived factors are spelled out from the inch: a mile is 5280 * 12 * 0.0254 = 1609.344 metres,
// and a mil is a thousandth of an inch.
const UnitCase kTable[] = {
    {TARVUnitNanometer, 2, 1e-9, u"Nanometer"},
    {TARVUnitMicrometer, 3, 1e-6, u"Micrometer"},
    {TARVUnitMillimeter, 4, 0.001, u"Millimeter"},
    {TARVUnitCentimeter, 5, 0.01, u"Centimeter"},
    {TARVUnitDecimeter, 6, 0.1, u"Decimeter"},
    {TARVUnitMeter, 7, 1.0, u"Meter"},
    {TARVUnitInch, 8, 0.0254, u"Inch"},
    {TARVUnitFoot, 9, 12 * 0.0254, u"Foot"},
    {TARVUnitMile, 10, 5280 * 12 * 0.0254, u"Mile"},
    {TARVUnitKilometer, 11, 1000.0, u"Kilometer"},
    {TARVUnitMil, 12, 2.54e-5, u"Mil"},
    {TARVUnitMicroinch, 13, 2.54e-8, u"Microinch"},
};

} // namespace

TEST(Units, CodeTableBothWays) {
    for (const UnitCase& c : kTable) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(static_cast<int>(c.code), c.number);
        EXPECT_NEAR(TARVUnitValue::GetMetresPerUnit(c.code), c.metres, c.metres * 1e-12);
        EXPECT_EQ(TARVUnitValue::GetUnitAsString(c.code), TARVString(c.text));

        Zr_Unit u;
        ASSERT_TRUE(GetZrUnitFromTARVUnit(c.code, u).IsSuccess());
        EXPECT_TRUE(u.IsSet());
        // Zr_Unit counts millimetres, hence the factor of 1000: an inch, 0.0254 metres, reads
        // 25.4. Tolerances scale with the unit because a fixed one could not suit both a nanometer
        // and a mile.
        EXPECT_NEAR(u.getValue(), c.metres * 1000.0, c.metres * 1e-9);
        EXPECT_GT(std::strlen(u.getName()), 0u);

        TARVUnit back = TARVUnitUnknown;
        ASSERT_TRUE(GetTARVUnitFromZrUnit(u, back).IsSuccess());
        EXPECT_EQ(back, c.code);
    }
    // The predefined units are the table's.
    Zr_Unit u;
    GetZrUnitFromTARVUnit(TARVUnitMeter, u);
    EXPECT_EQ(u, Zr_Unit::meter);
    GetZrUnitFromTARVUnit(TARVUnitMillimeter, u);
    EXPECT_EQ(u, Zr_Unit::mm);
    GetZrUnitFromTARVUnit(TARVUnitCentimeter, u);
    EXPECT_EQ(u, Zr_Unit::cm);
    GetZrUnitFromTARVUnit(TARVUnitInch, u);
    EXPECT_EQ(u, Zr_Unit::inch);
}

TEST(Units, ConversionsWriteOnlyOnSuccess) {
    const Zr_Unit sentinel(7.0, "sentinel");
    // Valid codes run from 2 to 13, so 1 and 14 are the nearest misses.
    for (int code : {0, 1, 14, -1, 1000}) {
        Zr_Unit u = sentinel;
        EXPECT_FALSE(GetZrUnitFromTARVUnit(static_cast<TARVUnit>(code), u).IsSuccess()) << code;
        EXPECT_EQ(u, sentinel) << code;
        EXPECT_EQ(TARVUnitValue::GetUnitAsString(static_cast<TARVUnit>(code)), TARVString("Unknown"));
        EXPECT_DOUBLE_EQ(TARVUnitValue::GetMetresPerUnit(static_cast<TARVUnit>(code)), 0.0);
    }

    // An unset unit, a length no code has, a negative inch and a zero length: the name "inch" or
    // "mm" must not rescue a wrong value.
    for (const Zr_Unit& u : {Zr_Unit(), Zr_Unit(25.0, "odd"), Zr_Unit(-25.4, "inch"), Zr_Unit(0.0, "mm")}) {
        TARVUnit code = TARVUnitFoot;
        EXPECT_FALSE(GetTARVUnitFromZrUnit(u, code).IsSuccess()) << u.getValue();
        EXPECT_EQ(code, TARVUnitFoot);
    }

    // The value decides, not the name.
    TARVUnit code = TARVUnitUnknown;
    // 25.4000000001 is off by about 4 parts in 1E12, so the match uses a tolerance and not exact
    // equality.
    EXPECT_TRUE(GetTARVUnitFromZrUnit(Zr_Unit(25.4000000001, "whatever"), code).IsSuccess());
    EXPECT_EQ(code, TARVUnitInch);
}

TEST(Units, ValuesNamesAndMapTo) {
    EXPECT_DOUBLE_EQ(Zr_Unit::meter.getValue(), 1000.0);
    EXPECT_STREQ(Zr_Unit::meter.getName(), "meter");
    EXPECT_DOUBLE_EQ(Zr_Unit::cm.getValue(), 10.0);
    EXPECT_STREQ(Zr_Unit::cm.getName(), "cm");
    EXPECT_DOUBLE_EQ(Zr_Unit::mm.getValue(), 1.0);
    EXPECT_STREQ(Zr_Unit::mm.getName(), "mm");
    EXPECT_DOUBLE_EQ(Zr_Unit::inch.getValue(), 25.4);
    EXPECT_STREQ(Zr_Unit::inch.getName(), "inch");

    // a.mapTo(b): b units in one a.
    EXPECT_DOUBLE_EQ(Zr_Unit::meter.mapTo(Zr_Unit::mm), 1000.0);
    EXPECT_DOUBLE_EQ(Zr_Unit::mm.mapTo(Zr_Unit::meter), 0.001);
    EXPECT_DOUBLE_EQ(Zr_Unit::inch.mapTo(Zr_Unit::mm), 25.4);
    EXPECT_DOUBLE_EQ(Zr_Unit::meter.mapTo(Zr_Unit::inch), 1000.0 / 25.4);
    EXPECT_DOUBLE_EQ(Zr_Unit::meter.mapTo(Zr_Unit::meter), 1.0);
    // An unset unit on either side gives a factor of 1, so lengths pass through unchanged.
    EXPECT_DOUBLE_EQ(Zr_Unit::meter.mapTo(Zr_Unit()), 1.0);
    EXPECT_DOUBLE_EQ(Zr_Unit().mapTo(Zr_Unit::mm), 1.0);

    const Zr_Unit unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_STREQ(unset.getName(), "");
    EXPECT_FALSE(Zr_Unit(std::nan(""), "nan").IsSet());
    EXPECT_EQ(Zr_Unit::getDefault(), Zr_Unit::mm);

    const std::string longName(100, 'x');
    const Zr_Unit cut(2.0, longName.c_str());
    // Longer names are cut to kMaxName characters, and a null name becomes empty text.
    EXPECT_EQ(std::strlen(cut.getName()), Zr_Unit::kMaxName);
    EXPECT_STREQ(Zr_Unit(2.0, nullptr).getName(), "");
}

TEST(Units, ProcessWideUnits) {
    const TARVUnit write = TARVUnitValue::GetWriteUnit();
    TARVUnitValue::SetWriteUnit(TARVUnitInch);
    EXPECT_EQ(TARVUnitValue::GetWriteUnit(), TARVUnitInch);
    TARVUnitValue::SetWriteUnit(write);

    const TARVUnit sending = get_sending_system_unit();
    set_sending_system_unit(TARVUnitMillimeter);
    EXPECT_EQ(get_sending_system_unit(), TARVUnitMillimeter);
    set_sending_system_unit(sending);

    TARVUnitValue v(TARVUnitCentimeter);
    EXPECT_EQ(v.GetUnit(), TARVUnitCentimeter);
}
