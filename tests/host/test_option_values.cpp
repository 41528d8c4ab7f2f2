/*
 * Pins down how option values convert between bool, int, double and text, and how options and
 * option sets store them. The read helpers turn each conversion into text so that one table can
 * cover every target type. Later tests check that a refused conversion changes nothing, that an
 * option converts new values into its own type, and that a set replaces by name.
 */
#include "TARVOptions.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// What GetValue into each type answers for one held value; "-" when it fails.
struct ConversionCase {
    TARVValue value;
    const char* asBool;
    const char* asInt;
    const char* asDouble;
    const char* asText;
};

std::string readBool(const TARVValue& v) {
    // The starting value never shows: it is printed only after GetValue succeeded and wrote it.
    bool b = false;
    return v.GetValue(b) ? (b ? "true" : "false") : "-";
}
std::string readInt(const TARVValue& v) {
    int i = 0;
    return v.GetValue(i) ? std::to_string(i) : "-";
}
std::string readDouble(const TARVValue& v) {
    double d = 0.0;
    if (!v.GetValue(d)) return "-";
    char buf[40];
    // Seventeen significant digits tell any two doubles apart, which is why 1e-6 reads as
    // 9.9999999999999995e-07 here but as 1e-06 through the text conversion.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}
std::string readText(const TARVValue& v) {
    Zr_String s;
    return v.GetValue(s) ? s.str() : "-";
}

} // namespace

TEST(OptionValues, ConversionTable) {
    // Numbers and texts follow different rules. The int -7 is true, but the text "-12" is no bool.
    // 2.5 and 3e10 are refused as int, one for its fraction and one for its range, while 3.0
    // passes. " 1" fails as a number because of its leading space.
    const ConversionCase cases[] = {
        {TARVValue(true), "true", "1", "1", "true"},
        {TARVValue(false), "false", "0", "0", "false"},
        {TARVValue(0), "false", "0", "0", "0"},
        {TARVValue(2), "true", "2", "2", "2"},
        {TARVValue(-7), "true", "-7", "-7", "-7"},
        {TARVValue(0.0), "false", "0", "0", "0"},
        {TARVValue(3.0), "true", "3", "3", "3"},
        {TARVValue(2.5), "true", "-", "2.5", "2.5"},
        {TARVValue(1e-6), "true", "-", "9.9999999999999995e-07", "1e-06"},
        {TARVValue(3e10), "true", "-", "30000000000", "3e+10"},
        {TARVValue("TRUE"), "true", "-", "-", "TRUE"},
        {TARVValue("false"), "false", "-", "-", "false"},
        {TARVValue("1"), "true", "1", "1", "1"},
        {TARVValue("0"), "false", "0", "0", "0"},
        {TARVValue("-12"), "-", "-12", "-12", "-12"},
        {TARVValue("2147483648"), "-", "-", "2147483648", "2147483648"},
        {TARVValue("1.5E2"), "-", "-", "150", "1.5E2"},
        {TARVValue(" 1"), "-", "-", "-", " 1"},
        {TARVValue("yes"), "-", "-", "-", "yes"},
        {TARVValue(""), "-", "-", "-", ""},
        {TARVValue(TARVString(u"12")), "-", "12", "12", "12"},
        {TARVValue(TARVString(u"\u4e2d")), "-", "-", "-", "?"},
        {TARVValue(), "-", "-", "-", "-"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(readText(c.value) + " of type " + TARVValue::TypeName(c.value.GetType()));
        EXPECT_EQ(readBool(c.value), c.asBool);
        EXPECT_EQ(readInt(c.value), c.asInt);
        EXPECT_EQ(readDouble(c.value), c.asDouble);
        EXPECT_EQ(readText(c.value), c.asText);
    }
}

TEST(OptionValues, FailedConversionLeavesOutputAlone) {
    int i = 42;
    EXPECT_FALSE(TARVValue(1.5).GetValue(i));
    EXPECT_EQ(i, 42);
    double d = 4.0;
    EXPECT_FALSE(TARVValue("x").GetValue(d));
    EXPECT_EQ(d, 4.0);
    // INT_MAX + 1.0 is 2147483648, exact in a double and just one above the int range.
    EXPECT_FALSE(TARVValue(static_cast<double>(INT_MAX) + 1.0).GetValue(i));
    EXPECT_EQ(i, 42);
}

// An option keeps the type it holds; a value that does not convert is refused.
TEST(OptionValues, SetValueConvertsIntoTheOptionsType) {
    TARVOption intOpt(TARVString("i"), TARVValue(1));
    EXPECT_TRUE(intOpt.SetValue(TARVValue("12")).IsSuccess());
    EXPECT_EQ(intOpt.GetType(), TARVValue::Int);
    EXPECT_EQ(intOpt.Value(), TARVValue(12));
    EXPECT_TRUE(intOpt.SetValue(true).IsSuccess());
    EXPECT_EQ(intOpt.Value(), TARVValue(1));
    EXPECT_FALSE(intOpt.SetValue(2.5).IsSuccess());
    EXPECT_FALSE(intOpt.SetValue(TARVValue()).IsSuccess());
    // Both refused calls left the 1 that came from true.
    EXPECT_EQ(intOpt.Value(), TARVValue(1));

    TARVOption boolOpt(TARVString("b"), TARVValue(false));
    EXPECT_TRUE(boolOpt.SetValue(2).IsSuccess());
    EXPECT_EQ(boolOpt.Value(), TARVValue(true));

    TARVOption doubleOpt(TARVString("d"), TARVValue(1.0));
    EXPECT_TRUE(doubleOpt.SetValue(TARVValue(3)).IsSuccess());
    EXPECT_EQ(doubleOpt.Value(), TARVValue(3.0));

    // Without a value the option takes the new one as it is.
    TARVOption untyped;
    EXPECT_TRUE(untyped.SetValue(TARVValue("abc")).IsSuccess());
    EXPECT_EQ(untyped.GetType(), TARVValue::String);
    TARVValue out;
    EXPECT_TRUE(untyped.GetValue(out).IsSuccess());
    EXPECT_EQ(out, TARVValue("abc"));
    EXPECT_FALSE(TARVOption().GetValue(out).IsSuccess());
}

TEST(OptionValues, OptionSetKeepsOrderAndReplacesOnTheSameKey) {
    TARVOptions set;
    TARVOption* a = set.AddOption(TARVString("a"), true);
    set.AddOption(TARVString("b"), 1e-11);
    // Adding the name again keeps the position and the TARVOption object, so the earlier pointer
    // stays usable. Unlike SetValue, it also replaces the type: the bool true becomes the int 2.
    TARVOption* again = set.AddOption(TARVString("a"), 2);
    EXPECT_EQ(a, again);
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetOptionAt(0)->Value(), TARVValue(2));
    EXPECT_EQ(set.GetOptionAt(1)->GetName(), TARVString("b"));
    EXPECT_EQ(set.GetOptionAt(2), nullptr);
    EXPECT_EQ(set.GetOptionAt(-1), nullptr);
    // Names are case-sensitive.
    EXPECT_EQ(set.GetOption(TARVString("A")), nullptr);

    TARVOptions copy(set);
    // The copy owns its options: changing "a" here leaves 2 in the first set.
    copy.AddOption(TARVString("a"), false);
    EXPECT_EQ(set.GetOption(TARVString("a"))->Value(), TARVValue(2));
    EXPECT_EQ(copy.GetOption(TARVString("a"))->Value(), TARVValue(false));
}
