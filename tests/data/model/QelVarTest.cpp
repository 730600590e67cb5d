// Tagged values: kinds, the asymmetric comparison, arithmetic and the text views.
#include "qeldata/QelVar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds tagged values through the constructors and checks the kind, comparison result, arithmetic
// result and text view they give against fixed expectations. Comparison and arithmetic run from
// tables whose rows are evaluated while the table is built, so the loops below them just inspect
// finished results. The later tests deal with ownership: which buffer a view points into, how long
// it lives, and what copying or moving a value does to it. The last test converts from several
// threads at once and checks that the process locale stays as it was.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The long literal in this test is 2^32 + 5, so dropping the upper 32 bits leaves 5. It needs a
// platform where long has 64 bits.
TEST(QelVar, ConstructorsGiveTheirKinds)
{
    EXPECT_EQ(QelVar().ValType(), QelVar_Empty);
    EXPECT_EQ(QelVar(7).ValType(), QelVar_Int);
    EXPECT_EQ(QelVar(7L).ValType(), QelVar_Int);
    EXPECT_EQ(QelVar(2.5f).ValType(), QelVar_Double);
    EXPECT_DOUBLE_EQ(QelVar(2.5f).D(), 2.5);
    EXPECT_EQ(QelVar(1.0).ValType(), QelVar_Double);
    EXPECT_EQ(QelVar("a").ValType(), QelVar_String);
    EXPECT_EQ(QelVar(L"a").ValType(), QelVar_WString);
    // A long beyond 32 bits is kept as a wrapped 32-bit integer.
    EXPECT_EQ(QelVar(0x100000005L).I(), 5);
    // Null texts give empty texts of their kind instead of a crash.
    EXPECT_EQ(QelVar(static_cast<const char*>(nullptr)).ValType(), QelVar_String);
    // The cast picks the overload; a bare nullptr would fit both the narrow and the wide pointer
    // constructor.
    EXPECT_STREQ(QelVar(static_cast<const char*>(nullptr)).S(), "");
    EXPECT_STREQ(QelVar(static_cast<const wchar_t*>(nullptr)).WS(), L"");
}

struct CompareCase {
    const char* name;
    QelVar a;
    QelVar b;
    // Kept apart from unequal because both can be false: values of kinds that cannot be compared
    // are neither equal nor unequal.
    bool equal;
    bool unequal;
};

TEST(QelVar, ComparisonTable)
{
    // Int and real compare by number, and texts compare with texts of the same width. A mix of
    // text and number, narrow and wide, or anything with an empty value answers false to both
    // operators, even empty against empty. NaN follows the floating-point rule instead: == is
    // false and != is true.
    const CompareCase cases[] = {
        {"int 3 vs real 3.0", QelVar(3), QelVar(3.0), true, false},
        {"real 3.0 vs int 3", QelVar(3.0), QelVar(3), true, false},
        {"int 3 vs real 3.5", QelVar(3), QelVar(3.5), false, true},
        {"string 3 vs int 3", QelVar("3"), QelVar(3), false, false},
        {"int 3 vs string 3", QelVar(3), QelVar("3"), false, false},
        {"empty vs empty", QelVar(), QelVar(), false, false},
        {"int vs empty", QelVar(1), QelVar(), false, false},
        {"empty vs int", QelVar(), QelVar(1), false, false},
        {"NaN vs NaN", QelVar(kNaN), QelVar(kNaN), false, true},
        {"int vs NaN", QelVar(1), QelVar(kNaN), false, true},
        {"equal strings", QelVar("ab"), QelVar("ab"), true, false},
        {"different strings", QelVar("ab"), QelVar("ac"), false, true},
        {"high bytes compare", QelVar("\xc3\xa4"), QelVar("\xc3\xa5"), false, true},
        {"equal wide", QelVar(L"\u00e4b"), QelVar(L"\u00e4b"), true, false},
        {"different wide", QelVar(L"ab"), QelVar(L"aB"), false, true},
        {"narrow vs wide", QelVar("ab"), QelVar(L"ab"), false, false},
        {"ints", QelVar(-4), QelVar(-4), true, false},
        {"ints differ", QelVar(-4), QelVar(4), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Tested on its own, since writing != as the negation of == would turn the false/false
        // rows into true.
        EXPECT_EQ(c.a != c.b, c.unequal);
    }
}

struct ArithmeticCase {
    const char* name;
    QelVar result;
    QelVarType type;
    // Read for int and real results alone; the 0 in text and empty rows is filler.
    double number;
    // Null means that no text is checked.
    const char* text;
};

TEST(QelVar, ArithmeticTable)
{
    const QelVar empty;
    // Two ints stay int and wrap at 32 bits: 65536 * 65536 is 2^32, which leaves 0. One real
    // operand makes the result real. Int division truncates toward zero and the remainder takes
    // the sign of the dividend, so -7 / 2 is -3 and -7 % 2 is -1. INT_MIN is spelled -2147483647 -
    // 1 because 2147483648 does not fit an int literal and would select the long constructor.
    const ArithmeticCase cases[] = {
        {"ab + cd", QelVar("ab") + QelVar("cd"), QelVar_String, 0, "abcd"},
        {"wide ab + cd", QelVar(L"ab") + QelVar(L"cd"), QelVar_WString, 0, "abcd"},
        {"7 + empty", QelVar(7) + empty, QelVar_Empty, 0, nullptr},
        {"empty + 7", empty + QelVar(7), QelVar_Empty, 0, nullptr},
        {"7 + 2", QelVar(7) + QelVar(2), QelVar_Int, 9, nullptr},
        {"7 + 0.5", QelVar(7) + QelVar(0.5), QelVar_Double, 7.5, nullptr},
        {"INT_MAX + 1 wraps", QelVar(2147483647) + QelVar(1), QelVar_Int, -2147483648.0, nullptr},
        {"7 - 10", QelVar(7) - QelVar(10), QelVar_Int, -3, nullptr},
        {"2.5 - 1", QelVar(2.5) - QelVar(1), QelVar_Double, 1.5, nullptr},
        {"7 * 3", QelVar(7) * QelVar(3), QelVar_Int, 21, nullptr},
        {"65536 * 65536 wraps", QelVar(65536) * QelVar(65536), QelVar_Int, 0, nullptr},
        {"7 / 2", QelVar(7) / QelVar(2), QelVar_Int, 3, nullptr},
        {"-7 / 2", QelVar(-7) / QelVar(2), QelVar_Int, -3, nullptr},
        {"7 / 2.0", QelVar(7) / QelVar(2.0), QelVar_Double, 3.5, nullptr},
        {"7 / 0 is empty", QelVar(7) / QelVar(0), QelVar_Empty, 0, nullptr},
        {"INT_MIN / -1 wraps", QelVar(-2147483647 - 1) / QelVar(-1), QelVar_Int, -2147483648.0, nullptr},
        {"-7 % 2", QelVar(-7) % QelVar(2), QelVar_Int, -1, nullptr},
        {"7 % -2", QelVar(7) % QelVar(-2), QelVar_Int, 1, nullptr},
        {"7 % 2.0 is empty", QelVar(7) % QelVar(2.0), QelVar_Empty, 0, nullptr},
        {"7 % 0 is empty", QelVar(7) % QelVar(0), QelVar_Empty, 0, nullptr},
        {"INT_MIN % -1", QelVar(-2147483647 - 1) % QelVar(-1), QelVar_Int, 0, nullptr},
        {"text + number is empty", QelVar("a") + QelVar(1), QelVar_Empty, 0, nullptr},
        {"narrow + wide is empty", QelVar("a") + QelVar(L"b"), QelVar_Empty, 0, nullptr},
        {"text * number is empty", QelVar("a") * QelVar(2), QelVar_Empty, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A wrong kind ends the whole test here, so the rows after it are not checked.
        ASSERT_EQ(c.result.ValType(), c.type);
        if (c.type == QelVar_Int || c.type == QelVar_Double) {
            // A double holds every 32-bit int exactly, so one expected field serves both numeric
            // kinds.
            EXPECT_DOUBLE_EQ(c.result.D(), c.number);
        }
        if (c.text) {
            // The wide sum is also read through S(), so its row covers the conversion to narrow
            // text as well.
            EXPECT_STREQ(c.result.S(), c.text);
        }
    }
}

TEST(QelVar, ArithmeticLeavesOperandsUnchanged)
{
    QelVar a("ab");
    QelVar b("cd");
    // The sum must get a text of its own; appending into a's buffer would make a read "abcd".
    QelVar sum = a + b;
    EXPECT_STREQ(a.S(), "ab");
    EXPECT_STREQ(b.S(), "cd");
    EXPECT_STREQ(sum.S(), "abcd");
}

TEST(QelVar, NumericViews)
{
    EXPECT_EQ(QelVar(2.9).I(), 2);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(QelVar(-2.9).I(), -2);
    EXPECT_EQ(static_cast<int>(QelVar(-2.9)), -2);
    EXPECT_EQ(QelVar(5).L(), 5L);
    EXPECT_DOUBLE_EQ(QelVar(5).D(), 5.0);
    EXPECT_FLOAT_EQ(QelVar(0.1).F(), 0.1f);
    // Reals beyond the int range saturate instead of overflowing.
    EXPECT_EQ(QelVar(1e300).I(), 2147483647);
    EXPECT_EQ(QelVar(-1e300).I(), -2147483647 - 1);
    EXPECT_EQ(QelVar(kNaN).I(), 0);
    // Texts and empty values: the kind code as integer, 0.0 as real.
    EXPECT_EQ(QelVar("12").I(), 2);
    // A text reads as 2 and an empty value as 4, which look like ordinary numbers, so callers have
    // to check ValType() before they trust I().
    EXPECT_EQ(QelVar().I(), 4);
    EXPECT_DOUBLE_EQ(QelVar("12").D(), 0.0);
}

TEST(QelVar, CopiesAreDeep)
{
    QelVar source("abc");
    QelVar copy(source);
    // Assignment replaces the copy's text; if the buffer were shared, source would change or be
    // left dangling.
    copy = QelVar("xyz");
    EXPECT_STREQ(source.S(), "abc");
    QelVar other;
    other = source;
    // Compares the pointers, not the characters.
    EXPECT_NE(other.S(), source.S()); // own buffer
    EXPECT_STREQ(other.S(), "abc");
    const QelVar& alias = other;
    // Releasing the old text before copying the new one would destroy the source here, as both
    // sides are the same object.
    other = alias; // self-assignment keeps the value
    EXPECT_STREQ(other.S(), "abc");
    QelVar moved(std::move(other));
    EXPECT_STREQ(moved.S(), "abc");
}

TEST(QelVar, TextViewsConvertBetweenUtf8AndWide)
{
    QelVar wide(L"Gr\u00fc\u00dfe \u56fe\u50cf \U0001F600");
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, so \x9fe would be read as one character.
    EXPECT_STREQ(wide.S(), "Gr\xc3\xbc\xc3\x9f"
                           "e \xe5\x9b\xbe\xe5\x83\x8f \xf0\x9f\x98\x80");
    EXPECT_EQ(wide.ValType(), QelVar_WString); // the value itself is unchanged
    EXPECT_STREQ(wide.WS(), L"Gr\u00fc\u00dfe \u56fe\u50cf \U0001F600");

    QelVar narrow("Stra\xc3\x9f"
                  "e");
    EXPECT_STREQ(narrow.WS(), L"Stra\u00dfe");
    EXPECT_STREQ(static_cast<const char*>(narrow), "Stra\xc3\x9f"
                                                   "e");

    // The converted text stays valid while another value converts.
    QelVar other(L"zz");
    // Both pointers are held across the second conversion, which would overwrite the first text if
    // the values shared one conversion buffer.
    const char* first = wide.S();
    const char* second = other.S();
    EXPECT_STREQ(second, "zz");
    EXPECT_STREQ(first, "Gr\xc3\xbc\xc3\x9f"
                        "e \xe5\x9b\xbe\xe5\x83\x8f \xf0\x9f\x98\x80");

    // Repeated views of one value give the same text, so two in one expression do not disturb each other.
    EXPECT_EQ(wide.S(), first);
    EXPECT_EQ(std::strcmp(wide.S(), wide.S()), 0);
    QelVar moved(std::move(wide));
    EXPECT_EQ(moved.S(), first) << "the kept text moves with the value's own text";

    // Numbers and empty values give empty texts.
    EXPECT_STREQ(QelVar(3).S(), "");
    EXPECT_STREQ(QelVar().WS(), L"");
}

TEST(QelVar, InvalidSequencesBecomeReplacementCharacters)
{
    // One bad byte costs one replacement character, and decoding resumes at the b right after it.
    EXPECT_STREQ(QelVar("a\xff"
                        "b")
                     .WS(),
                 L"a\uFFFDb");
    // Two bytes of a three-byte sequence give a single replacement, not one for each byte.
    EXPECT_STREQ(QelVar("\xe5\x9b").WS(), L"\uFFFD");     // truncated
    EXPECT_STREQ(QelVar("\xc0\xaf").WS(), L"\uFFFD");     // overlong
    EXPECT_STREQ(QelVar("\xed\xa0\x80").WS(), L"\uFFFD"); // surrogate
    // A lone surrogate and the first number above the last code point, 0x10FFFF. Each becomes the
    // three bytes ef bf bd, the UTF-8 form of U+FFFD.
    const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
    EXPECT_STREQ(QelVar(bad).S(), "a\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(QelVar, ConversionsLeaveTheProcessLocaleAlone)
{
    // A null locale argument queries without setting. The result is copied because later setlocale
    // calls may overwrite the returned text.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                // Both values are local to the iteration, so the threads share no value and can
                // meet only in state that belongs to the whole process.
                QelVar wide(L"\u00e4\u00f6\u00fc");
                QelVar narrow("\xc3\xa4");
                EXPECT_STREQ(wide.S(), "\xc3\xa4\xc3\xb6\xc3\xbc");
                EXPECT_STREQ(narrow.WS(), L"\u00e4");
            }
        });
    }
    // Joining has to come before the second locale query, and destroying a thread that is still
    // joinable would terminate the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

} // namespace
