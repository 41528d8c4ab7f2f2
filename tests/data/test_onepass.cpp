// Generic records of plain values are read in one pass over their text; the
// token scanner reads every record. Both readings must give the same values,
// references, warnings, errors and rewrite, and the one pass must really take
// the plain records (else the comparison would prove nothing).
#include "Zr_ErrMgr.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_plainnumber.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "value_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Read {
    St_Header header;
    St_Repository repo;
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    size_t onePass = 0;
    std::string written;
};

void readText(const std::string& text, bool onePass, Read& r) {
    TARVRecorder::clear();
    TARVStringInputStream in(text.data(), text.size());
    try {
        St_Reader reader(nullptr, &in, &r.header);
        reader.setOnePass(onePass);
        r.ok = r.repo.readDataSection(&reader);
        r.error = r.repo.lastError().c_str();
        r.onePass = reader.onePassRecords();
    } catch (const Zr_Exception& e) {
        r.error = e.what();
    }
    r.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    TARVStringOutputStream out;
    {
        St_Writer writer(nullptr, out);
        writer.writeExchangeFile(r.repo, &r.header, true);
    }
    r.written = out.text();
}

std::string file(const std::string& body) {
    return "ISO-10303-21;\nHEADER;\nFILE_NAME('a','b',(''),(''),'','','');\nENDSEC;\nDATA;\n" + body + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

// Reads the text both ways and compares; answers the records the one pass
// took.
size_t expectSameBothWays(const std::string& text) {
    Read fast, scanned;
    readText(text, true, fast);
    readText(text, false, scanned);
    EXPECT_EQ(fast.ok, scanned.ok) << text;
    EXPECT_EQ(fast.error, scanned.error) << text;
    EXPECT_EQ(fast.warnings, scanned.warnings) << text;
    EXPECT_EQ(scanned.onePass, 0u);
    const auto& a = fast.repo.elements();
    const auto& b = scanned.repo.elements();
    EXPECT_EQ(a.size(), b.size()) << text;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        std::string why;
        EXPECT_EQ(a[i]->getID(), b[i]->getID()) << text;
        EXPECT_TRUE(zunto_test::sameElement(a[i], b[i], why, zunto_test::StringCompare::Exact)) << text << "\n#" << a[i]->getID() << ": " << why;
    }
    EXPECT_EQ(fast.written, scanned.written) << text;
    return fast.onePass;
}

TEST(OnePass, PlainRecordsAreTakenAndReadAsTheScannerReadsThem) {
    // Each a record the one pass reads; numbers at the edges of the exact
    // case and beyond it, strings with doubled apostrophes and escapes,
    // blanks between tokens, references back, forward, to itself and to no
    // instance.
    const char* plain[] = {
        "#1=SOME_POINT('',(0.,1.,-2.5));",
        "#2=FOO(0,-0,+7,-0.,.5,5.,1.E3,1.e-3,2.5E+10,-1.7976931348623157E308,4.9E-324,2.2250738585072014E-308);",
        "#3=FOO(0.1,0.30000000000000004,123456789.123456789,1E22,1E23,9007199254740992.,9007199254740991);",
        "#4=FOO(0.000000000000000000000000001,12345678901234567890.5,99999999999999999999E-40,3.14159265358979323846264338);",
        "#5=FOO('','a''b','\\X2\\00E9\\X0\\','with ; and /* inside','x''');",
        "#6=FOO( 1 ,\t2 , ( 3 , ( ) ) ,$,*,.T.,.UNKNOWN_LITERAL.,.F.);",
        "#7=FOO(#1,#7,#8,#99,(#2,(#3,#8)));",
        "#8=FOO(());",
        "#9=FOO();",
        "#10=!USER(1,'u');",
        // The record lexer drops line ends and makes a comment a blank.
        "#11=FOO('x\ny');",
        "#12=FOO(1 /* c */,2);",
    };
    std::string body;
    for (const char* r : plain) body += std::string(r) + "\n";
    EXPECT_EQ(expectSameBothWays(file(body)), sizeof plain / sizeof plain[0]);
}

TEST(OnePass, OtherRecordsAreLeftToTheScanner) {
    // Each needs what only the scanner does: typed values and complex
    // instances, binaries, tokens that are no values, repairs, numbers a
    // double does not carry as written, line ends in strings, comments.
    const char* other[] = {
        "#1=FOO(LENGTH_MEASURE(2.5));",
        "#2=(A(1)B('x'));",
        "#3=FOO(\"0FF\");",
        "#4=FOO(1.E);",
        "#5=FOO(NAN);",
        "#6=FOO(#0);",
        "#7=FOO(#2147483648);",
        "#8=FOO(-#2);",
        "#9=FOO(9007199254740993);",
        "#27=FOO(1234567890123456789);",
        "#10=FOO(1E999);",
        "#11=FOO(1.E-400);",
        "#12=FOO('it's');",
        "#13=FOO('a' 'b');",
        "#14=FOO(1,,2);",
        "#15=FOO(,1);",
        "#16=FOO(1,);",
        "#19=FOO(1)X;",
        "#22=FOO(.A-B.);",
        "#23=FOO('open;",
        "#24=FOO((1,2);",
        "#25=FOO;",
        "#26=FOO(1 2);",
    };
    for (const char* r : other) {
        SCOPED_TRACE(r);
        EXPECT_EQ(expectSameBothWays(file(r)), 0u);
    }
    // A record whose ";" was left out: the first is the scanner's, the one
    // after it plain again.
    EXPECT_EQ(expectSameBothWays(file("#20=FOO(1) #21=FOO(2);")), 1u);
}

TEST(OnePass, RandomRecordsReadTheSameBothWays) {
    // Records of random tokens, plain ones most often, so that both readings
    // meet the edges of the one pass: where it gives up, the scanner reads.
    const char* tokens[] = {"1", "-2.5", "0.", ".5", "1.E3", "1E", "1e-3", "+4", "9007199254740993", "1E400", "#1", "#2",
                            "#0", "#9", "$", "*", "''", "'a''b'", "'x'y'", "'", ".T.", ".X1.", ". .", "..", "(", ")",
                            ",", " ", "\t", "A(", "\"0F\"", "/*c*/", "\n", "#", "=", "'a' 'b'"};
    std::mt19937 rng(20261229);
    std::uniform_int_distribution<size_t> pick(0, sizeof tokens / sizeof tokens[0] - 1);
    size_t taken = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body = "#1=P(1);\n#2=Q(";
        const int n = 1 + static_cast<int>(rng() % 8);
        int depth = 0;
        for (int i = 0; i < n; ++i) {
            if (i) body += ',';
            if (rng() % 5 == 0) {
                body += '(';
                ++depth;
            }
            body += tokens[pick(rng)];
            if (depth && rng() % 3 == 0) {
                body += ')';
                --depth;
            }
        }
        while (depth-- > 0) body += ')';
        body += ");";
        taken += expectSameBothWays(file(body));
        if (HasFailure()) break;
    }
    // #1 every time, and some of the random ones.
    EXPECT_GT(taken, 3000u);
}

TEST(OnePass, ReferencesOfEveryLengthAndPlace) {
    // Instance numbers of one to twelve digits, leading zeros, the edges of
    // the range, each followed by more text, at the end of the record's
    // text, and in a text shorter than eight bytes; the one pass takes each
    // number from 1 to 2^31 - 1 and leaves the others to the scanner.
    struct Case {
        const char* records;
        size_t taken;
    };
    const Case cases[] = {
        {"#1=F(#1);", 1},
        {"#1=F(#1,#22,#333,#4444,#55555,#666666,#7777777,#88888888,#999999999,#1111111111);", 1},
        {"#1=F(#1111111111,#999999999,#88888888,#7777777,#666666,#55555,#4444,#333,#22,#1);", 1},
        {"#1=F('',#7777777);", 1},
        {"#1=F('',#88888888);", 1},
        {"#1=F('',#7777777 );", 1},
        {"#1=F('',(#7777777),(#1));", 1},
        {"#1=F(#0000001,#00000000002,#000000000000000000003);", 1},
        {"#1=F(#2147483647);", 1},
        {"#1=F('',#2147483647,.T.);", 1},
        {"#1=F(#0);", 0},
        {"#1=F('',#0000000,1);", 0},
        {"#1=F('',#2147483648);", 0},
        {"#1=F('',#99999999999);", 0},
        {"#1=F('',#12345678901234567890);", 0},
        {"#1=F('',#1.5);", 0},
        {"#1=F('',#1A);", 0},
        {"#1=F('',#);", 0},
        {"#1=F('',#,1);", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(expectSameBothWays(file(c.records)), c.taken);
    }
}

TEST(OnePass, ReferencesAreRegisteredInTheOrderOfTheFile) {
    // Many references (more than any fixed table of them), to instances
    // before, after and not in the file, nested at every depth: the warnings
    // for the missing targets come in the order the references were met.
    std::string body = "#1=P(1);\n#2=Q(";
    std::string order;
    for (int i = 0; i < 150; ++i) {
        if (i) body += ',';
        const int missing = 5000 + (i * 37) % 211;
        const std::string ref = "#" + std::to_string(missing);
        switch (i % 5) {
        case 0:
            body += ref;
            break;
        case 1:
            body += "(#1," + ref + ")";
            break;
        case 2:
            body += "((" + ref + "),#3)";
            break;
        case 3:
            body += "'',((((" + ref + "))))";
            break;
        default:
            body += "(.T.,(#2,(" + ref + ",$)),*)";
            break;
        }
        order += ref + " ";
    }
    body += ");\n#3=P(3);";
    EXPECT_EQ(expectSameBothWays(file(body)), 3u);
    Read r;
    readText(file(body), true, r);
    std::string met;
    for (const std::string& w : r.warnings) {
        const size_t by = w.find(" referenced by #2");
        if (by != std::string::npos) met += w.substr(0, by) + " ";
    }
    EXPECT_EQ(met, order);
}

// Typed records read alike whichever way generic values are read, and the
// typed reading is no one-pass reading of generic values: numbers of every
// length ending where the record ends, integers and exponents in lists of
// reals, blanks left by joined lines, unset values, and records that do not
// fit their class, which are kept as generic elements and read by the one
// pass where their values are plain.
TEST(OnePass, TypedRecordsReadAsTheSlotsReadThem) {
    struct Case {
        const char* records;
        size_t typed; // elements of a typed class
        size_t taken; // records the one pass took
    };
    const Case cases[] = {
        {"#1=CARTESIAN_POINT('',(0.,0.,0.));", 1, 0},
        {"#1=CARTESIAN_POINT('',(11.15,-2.5,0.4));", 1, 0},
        {"#1=CARTESIAN_POINT('',(10.077467860418,-8.605776895509,    11.758570951851));", 1, 0},
        {"#1=CARTESIAN_POINT('p',(1.110223024625E-016,-1.E-3,2.5e+10));", 1, 0},
        {"#1=CARTESIAN_POINT('',(1,-2,+3));", 1, 0},
        {"#1=CARTESIAN_POINT('',(0.1234567,0.12345678,0.123456789,1234567.1234567890123));", 1, 0},
        {"#1=CARTESIAN_POINT('',(12345678.5,9007199254740993.,0.30000000000000004,1E23));", 1, 0},
        {"#1=CARTESIAN_POINT('',(.5,5.,-0.,00.0012));", 1, 0},
        {"#1=CARTESIAN_POINT('',());", 1, 0},
        // "$" where the coordinates are required: kept as read.
        {"#1=CARTESIAN_POINT('',$);", 0, 1},
        // An unset or derived name is read as an empty one, the record kept
        // as read.
        {"#1=CARTESIAN_POINT($,(1.,2.));", 1, 0},
        {"#1=CARTESIAN_POINT(*,(1.,2.));", 1, 0},
        {"#1=CARTESIAN_POINT( '' , ( 1. , 2. , 3. ) );", 1, 0},
        {"#1=DIRECTION('',(0.,0.,1.));#2=VECTOR('',#1,2.5);#3=CARTESIAN_POINT('',(1.,2.,3.));#4=LINE('',#3,#2);", 4, 0},
        {"#1=CARTESIAN_POINT('',(0.,0.,0.));#2=AXIS2_PLACEMENT_3D('',#1,$,$);", 2, 0},
        {"#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));"
         "#3=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);",
         3, 0},
        // A parameter too many after the list: read, and kept as read.
        {"#1=CARTESIAN_POINT('',(1.,2.,3.),4.);", 1, 0},
        // Not read typed: an item no number, a real beyond a double, two
        // items without a comma between them.
        {"#1=CARTESIAN_POINT('',(1.,2.,X));", 0, 0},
        {"#1=CARTESIAN_POINT('',(1.,2.,1E999));", 0, 0},
        {"#1=CARTESIAN_POINT('',(1.5 2.5));", 0, 0},
        // A record left open is closed where it ends, as the token scanner
        // closes it.
        {"#1=CARTESIAN_POINT('',(1.,2.,3.);", 1, 0},
        // Text after the list is left out of the record.
        {"#1=CARTESIAN_POINT('',(1.,2.,3.)) X;", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        Read r;
        readText(file(c.records), true, r);
        size_t typed = 0;
        for (St_DataElement* e : r.repo.elements())
            if (!e->isGeneric()) ++typed;
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(expectSameBothWays(file(c.records)), c.taken);
    }
}

// The records with a blank after every "(" and "," outside texts and, when
// around, before every "," and ")" too. The plain reading of typed records
// takes spaces there; it leaves tabs to the full one.
std::string spaced(const std::string& records, char blank, bool around) {
    std::string out;
    bool quoted = false;
    for (char c : records) {
        if (!quoted && around && (c == ',' || c == ')')) out += blank;
        out += c;
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == '(' || c == ',')) out += blank;
    }
    return out;
}

// The common typed records written plainly read to the elements, references,
// warnings and rewrite of the same records with blanks between their values
// (spaces, which the plain reading takes, and tabs, which only the full one
// takes); so do those the plain reading gives up on after some values (a
// literal it does not know, a parameter too many, a wrong kind of target,
// "$" in a required text).
TEST(OnePass, PlainTypedRecordsReadAsTheirSpacedForms) {
    const std::string frame = "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
                              "#4=VECTOR('v',#3,2.5E-3);#5=AXIS2_PLACEMENT_3D('',#1,#2,#3);#6=LINE('',#1,#4);"
                              "#7=VERTEX_POINT('',#1);#8=CARTESIAN_POINT('',(1.,0.,0.));#9=VERTEX_POINT('',#8);";
    const char* cases[] = {
        "#10=EDGE_CURVE('',#7,#9,#6,.T.);#11=ORIENTED_EDGE('',*,*,#10,.F.);#12=EDGE_LOOP('',(#11,#11));"
        "#13=FACE_OUTER_BOUND('',#12,.T.);#14=PLANE('',#5);#15=ADVANCED_FACE('face',(#13),#14,.F.);",
        "#10=CIRCLE('',#5,2.);#11=CYLINDRICAL_SURFACE('',#5,0.5);#12=AXIS2_PLACEMENT_3D('',#1,$,$);#13=EDGE_LOOP('',());",
        // Targets after their users, and a reference of a wrong kind.
        "#10=ORIENTED_EDGE('',*,*,#11,.T.);#11=EDGE_CURVE('',#7,#9,#6,.T.);#12=LINE('',#2,#4);",
        // Given up on after some values.
        "#10=EDGE_CURVE('',#7,#9,#6,.UNKNOWN.);#11=CIRCLE('',#5,2.,3.);#12=ORIENTED_EDGE('',*,*,#10,$);",
        "#10=FACE_BOUND('',#12,.T.,.F.);#11=VECTOR($,#3,1.);#12=EDGE_LOOP('',(#10,#13));#13=VERTEX_POINT('',#00000000008);",
        // Numbers of every length, one beyond the range.
        "#1234567=VERTEX_POINT('',#1);#12345678=VERTEX_POINT('',#8);#2147483647=EDGE_CURVE('',#1234567,#12345678,#6,.T.);"
        "#10=ORIENTED_EDGE('',*,*,#2147483647,.T.);#11=VERTEX_POINT('',#2147483648);#12=EDGE_LOOP('',(#10,#0010));",
    };
    struct Form {
        char blank;
        bool around;
    };
    const Form forms[] = {{' ', false}, {' ', true}, {'\t', false}, {'\t', true}};
    for (const char* c : cases) {
        Read plain;
        readText(file(frame + c), true, plain);
        ASSERT_TRUE(plain.ok) << c;
        for (const Form& form : forms) {
            const std::string text = spaced(frame + c, form.blank, form.around);
            SCOPED_TRACE(text);
            Read blanks;
            readText(file(text), true, blanks);
            EXPECT_TRUE(blanks.ok);
            EXPECT_EQ(plain.warnings, blanks.warnings);
            const auto& a = plain.repo.elements();
            const auto& b = blanks.repo.elements();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                std::string why;
                EXPECT_EQ(a[i]->isGeneric(), b[i]->isGeneric()) << "#" << a[i]->getID();
                EXPECT_TRUE(zunto_test::sameElement(a[i], b[i], why, zunto_test::StringCompare::Exact))
                    << "#" << a[i]->getID() << ": " << why;
            }
            EXPECT_EQ(plain.written, blanks.written);
        }
    }
}

// The number reading as it was written first, digit by digit: the oracle of
// the faster one.
const char* digitByDigitNumber(const char* p, const char* e, double& value, bool& integer) {
    const char* q = p;
    if (q == e) return nullptr;
    const bool neg = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    const char* digits = q;
    uint64_t mantissa = 0;
    int significant = 0;
    int scale = 0;
    size_t count = 0;
    auto take = [&](char c, bool fraction) {
        ++count;
        if (significant == 0 && c == '0') {
            if (fraction) --scale;
            return;
        }
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            ++significant;
            if (fraction) --scale;
        } else {
            significant = 20;
        }
    };
    while (q < e && *q >= '0' && *q <= '9') take(*q++, false);
    integer = true;
    if (q < e && *q == '.') {
        integer = false;
        ++q;
        while (q < e && *q >= '0' && *q <= '9') take(*q++, true);
    }
    if (count == 0) return nullptr;
    int exponent = 0;
    if (q < e && (*q == 'E' || *q == 'e')) {
        const char* x = q + 1;
        bool negExp = false;
        if (x < e && (*x == '+' || *x == '-')) negExp = *x++ == '-';
        const char* xd = x;
        while (x < e && *x >= '0' && *x <= '9') {
            if (exponent < 100000) exponent = exponent * 10 + (*x - '0');
            ++x;
        }
        if (x == xd) return nullptr;
        if (negExp) exponent = -exponent;
        integer = false;
        q = x;
    }
    double v = 0.0;
    const int e10 = scale + exponent;
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significant <= 19 && mantissa <= (uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
        const double m = static_cast<double>(mantissa);
        v = e10 >= 0 ? m * kPow10[e10] : m / kPow10[-e10];
    } else {
        const auto r = std::from_chars(digits, q, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != q) return nullptr;
    }
    if (integer && v >= 9007199254740992.0) return nullptr;
    value = neg ? -v : v;
    return q;
}

// Reads text as the whole of a buffer of its size (a read past its end is a
// fault the sanitizers see) both ways; the values also as strtod reads them.
void expectNumberReadAlike(const std::string& text) {
    SCOPED_TRACE("[" + text + "]");
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.data(), text.size());
    const char* p = buffer.get();
    const char* e = p + text.size();
    double fast = -1.0, slow = -1.0;
    bool fastInteger = false, slowInteger = false;
    const char* f = St_ReadPlainNumber(p, e, fast, fastInteger);
    const char* s = digitByDigitNumber(p, e, slow, slowInteger);
    ASSERT_EQ(f, s);
    if (!f) return;
    EXPECT_EQ(fastInteger, slowInteger);
    EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << fast << " " << slow;
    const std::string number(p, f);
    const double expected = std::strtod(number.c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&fast, &expected, sizeof fast), 0) << fast << " " << expected;
}

TEST(PlainNumber, ReadsAsDigitByDigitWhereverTheTextEnds) {
    // Shapes around the steps of eight digits and the bounds of the exact
    // case, each cut at every length and followed by the usual delimiters.
    const char* numbers[] = {
        "0.", "-0.", "1.", "+7", "12", "0.4", "-2.5", "11.15", "10.077467860418", "-8.605776895509",
        "0.12345678", "0.123456789", "1234567.", "12345678.", "1234567.123456789012345", "0.0000000000000000000000001",
        "123456789012345678", "9007199254740991", "9007199254740992", "9007199254740993.", "1.110223024625E-016",
        "2.5E+10", "1E22", "1E23", "1.7976931348623157E308", "4.9E-324", "1E999", "00000000000000000000001.5",
        "99999999999999999999", "0.30000000000000004", "1234567.12345678", "1.2345678901234567", ".5", "5.E", "1e",
        "1.5E+0022", "0.5E-21", "123.456E+19", "1.E-0023", "4.25e-00007", "7.E+12345",
        // Long mantissas and exponents below the exact powers: halfway
        // between two doubles (to the even one) and just off it, 19 digits,
        // exponents to 31 below and past, subnormals.
        "-0.6607735989952950900", "1.77635683940025E-17", "+0.9999999999999999999", "9999999999999999999.E-31",
        "4503599627370496.5", "4503599627370497.5", "2251799813685248.25", "1125899906842624.125",
        "1125899906842624.124", "1125899906842624.126", "11258999068426241.25E-1", "1.E-31", "1.5E-32",
        "+1.000000000000000001E-22", ".12345678901234567890E-5",
        "1.E5", "2.2250738585072011E-308", "4.9406564584124654E-324", "2.4703282292062327E-324", "1.8E308",
        "1797693134862315708.E290",
        "-", "+", ".", "",
    };
    const char* after[] = {"", ",", ")", "))", ",1.5)", " ,", "E5)", ".", "x", "0"};
    for (const char* n : numbers) {
        const std::string number(n);
        for (size_t cut = 0; cut <= number.size(); ++cut)
            for (const char* a : after) expectNumberReadAlike(number.substr(0, cut) + a);
    }
}

TEST(PlainNumber, RandomNumbersReadAsDigitByDigit) {
    std::mt19937 rng(12291229);
    auto digits = [&](size_t most) {
        std::string d;
        const size_t n = rng() % (most + 1);
        for (size_t i = 0; i < n; ++i) d += static_cast<char>('0' + (rng() % 4 == 0 ? 0 : rng() % 10));
        return d;
    };
    const char* after[] = {"", ",", "))", " ", "E", "e-3", ".1"};
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        const unsigned sign = rng() % 4;
        if (sign == 1) t += '-';
        if (sign == 2) t += '+';
        t += digits(rng() % 2 ? 3 : 22);
        if (rng() % 5) t += '.' + digits(rng() % 2 ? 4 : 24);
        if (rng() % 6 == 0) t += (rng() % 2 ? "E" : "e") + std::string(rng() % 2 ? "-" : "") + digits(4);
        t += after[rng() % (sizeof after / sizeof after[0])];
        expectNumberReadAlike(t);
        if (HasFailure()) break;
    }
}

TEST(PlainNumber, LongMantissasAndSmallExponentsReadAsStrtod) {
    // 16 to 19 significant digits at every exponent from 0 down to 35 below,
    // the shapes a modeller writes most; a third near a tie (5^k divides
    // the digits, give or take one).
    std::mt19937_64 rng(20261230);
    for (int i = 0; i < 40000; ++i) {
        const int k = static_cast<int>(rng() % 36);
        uint64_t m = rng() % 9000000000000000000ull + 1000000000000000ull;
        if (i % 3 == 0 && k <= 27) {
            uint64_t five = 1;
            for (int j = 0; j < k; ++j) five *= 5;
            const uint64_t top = ~uint64_t{0} / five;
            m = (rng() % (top / 2) | 1) * five + (rng() % 3) - 1;
            if (m == 0 || m >= 10000000000000000000ull) continue;
        }
        const std::string digits = std::to_string(m);
        std::string t = rng() % 2 ? "-" : "";
        if (rng() % 2) {
            t += digits + ".E-" + std::to_string(k);
        } else {
            const size_t point = rng() % (digits.size() + 1);
            // The same value with the point moved: m * 10^-k.
            const int exponent = static_cast<int>(digits.size() - point) - k;
            t += digits.substr(0, point) + "." + digits.substr(point);
            if (exponent != 0) t += "E" + std::to_string(exponent);
            if (point == 0 && rng() % 2) t = (t[0] == '-' ? "-0" : "0") + t.substr(t[0] == '-' ? 1 : 0);
        }
        expectNumberReadAlike(t + ",");
        if (HasFailure()) break;
    }
}

} // namespace

