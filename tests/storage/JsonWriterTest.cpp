/*
 * Tests JsonWriter's text output, which is a UTF-8 QByteArray. number() writes up to 17
 * significant digits and writes null for NaN and the infinities. string() escapes only the quote,
 * the backslash and five named control characters. indented() and compact() sort object keys by
 * UTF-16 code units and keep array order. indented() nests by four spaces and writes empty objects
 * over two lines.
 */
#include "storage/JsonWriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <limits>
#include <string>

namespace {

// A std::string makes gtest print a failing output as readable text.
std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}

// ---------------------------------------------------------------- numbers

struct NumberCase {
    double value;
    const char* expected;
};

class JsonWriterNumber : public ::testing::TestWithParam<NumberCase> {};

// 0.05 has no exact binary form; 17 digits show the nearest double as 0.050000000000000003, which
// reads back as the same double.
TEST_P(JsonWriterNumber, IsRoundedTo17SignificantDigits)
{
    EXPECT_EQ(text(JsonWriter::number(GetParam().value)), GetParam().expected);
}

// For example, 1e-5 has the decimal exponent -5, below -4, so it takes exponent form with a
// two-digit exponent, while 0.0001 stays plain.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterNumber,
    ::testing::Values(
        NumberCase{4, "4"},
        NumberCase{0, "0"},
        NumberCase{4400000, "4400000"},
        NumberCase{-9999, "-9999"},
        NumberCase{0.25, "0.25"},
        NumberCase{0.05, "0.050000000000000003"},
        NumberCase{0.1, "0.10000000000000001"},
        NumberCase{-2.5, "-2.5"},
        // Plain notation while the decimal exponent lies in -4..16.
        NumberCase{1e16, "10000000000000000"},
        NumberCase{1e17, "1e+17"},
        NumberCase{1e20, "1e+20"},
        NumberCase{0.0001, "0.0001"},
        NumberCase{1e-5, "1.0000000000000001e-05"},
        NumberCase{std::numeric_limits<double>::quiet_NaN(), "null"},
        NumberCase{std::numeric_limits<double>::infinity(), "null"},
        NumberCase{-std::numeric_limits<double>::infinity(), "null"}));

// ---------------------------------------------------------------- strings

struct StringCase {
    const char* name;
    QString value;
    QByteArray expected;
};

class JsonWriterString : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonWriterString, EscapesOnlyTheNamedCharacters)
{
    // The expected value is a QByteArray, so non-ASCII output is compared byte by byte as UTF-8.
    EXPECT_EQ(JsonWriter::string(GetParam().value), GetParam().expected);
}

// For example, the input a"b\c becomes "a\"b\\c", and the bytes 0x01, 0x1f and 0x7f are written
// raw.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterString,
    ::testing::Values(
        StringCase{"Plain", QStringLiteral("Bisque 04"), "\"Bisque 04\""},
        StringCase{"Empty", QString(), "\"\""},
        StringCase{"QuoteAndBackslash", QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
        StringCase{"NamedControls", QStringLiteral("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\""},
        // Other control characters pass unchanged, never as \u escapes.
        StringCase{"OtherControls", QString::fromUtf8("a\x01" "b\x1f" "c\x7f"),
                   QByteArray("\"a\x01" "b\x1f" "c\x7f\"")},
        // The solidus is not escaped.
        StringCase{"Slash", QStringLiteral("https://host/api"), "\"https://host/api\""},
        // Non-ASCII text is written as its UTF-8 bytes.
        StringCase{"NonAscii", QString::fromUtf8("Gl\xc3\xa4sur \xc2\xb0" "C \xe2\x82\xac \xf0\x9f\x94\xa5"),
                   QByteArray("\"Gl\xc3\xa4sur \xc2\xb0" "C \xe2\x82\xac \xf0\x9f\x94\xa5\"")}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- indented

TEST(JsonWriterIndented, NestsWithFourSpacesAndSortsKeys)
{
    QJsonObject inner;
    // zeta is inserted before alpha, so only sorting can put alpha first.
    inner.insert(QStringLiteral("zeta"), 1);
    inner.insert(QStringLiteral("alpha"), true);
    QJsonObject object;
    object.insert(QStringLiteral("settings"), inner);
    // The default QJsonValue is null and prints as null inside the array.
    object.insert(QStringLiteral("list"), QJsonArray{1, QStringLiteral("x"), QJsonValue()});
    object.insert(QStringLiteral("flag"), false);

    // Array items sit one level deeper than their bracket, the closing bracket returns to the
    // parent's level, and each colon is followed by one space.
    EXPECT_EQ(text(JsonWriter::indented(object)),
              "{\n"
              "    \"flag\": false,\n"
              "    \"list\": [\n"
              "        1,\n"
              "        \"x\",\n"
              "        null\n"
              "    ],\n"
              "    \"settings\": {\n"
              "        \"alpha\": true,\n"
              "        \"zeta\": 1\n"
              "    }\n"
              "}");
}

TEST(JsonWriterIndented, EmptyObjectsKeepTwoNewlinesAndTheirLevelsIndentation)
{
    QJsonObject deeper;
    deeper.insert(QStringLiteral("empty"), QJsonObject());
    QJsonObject object;
    object.insert(QStringLiteral("a"), QJsonObject());
    object.insert(QStringLiteral("b"), deeper);

    // An empty object is written as "{", an empty line, and a "}" indented to the object's own
    // level, never as "{}".
    EXPECT_EQ(text(JsonWriter::indented(object)),
              "{\n"
              "    \"a\": {\n"
              "\n"
              "    },\n"
              "    \"b\": {\n"
              "        \"empty\": {\n"
              "\n"
              "        }\n"
              "    }\n"
              "}");
    EXPECT_EQ(text(JsonWriter::indented(QJsonObject())), "{\n\n}");
}

TEST(JsonWriterIndented, EscapesKeysAndHasNoFinalNewline)
{
    QJsonObject object;
    object.insert(QStringLiteral("say \"hi\"\n"), 0.05);
    const QByteArray out = JsonWriter::indented(object);
    // The key is escaped like a string value; the number follows the same 17-digit rule as
    // number().
    EXPECT_EQ(text(out), "{\n    \"say \\\"hi\\\"\\n\": 0.050000000000000003\n}");
    EXPECT_FALSE(out.endsWith('\n'));
}

// ---------------------------------------------------------------- key order

// Keys are ordered by UTF-16 code units: capitals before small letters, and
// a character outside the basic plane (a surrogate pair, 0xD8xx) before a
// character of the basic plane above the surrogates, although its code
// point (and so its UTF-8 form) is larger.
TEST(JsonWriterKeyOrder, FollowsUtf16CodeUnitsNotInsertionOrCodePoints)
{
    const QString fullwidthA = QString::fromUtf8("\xef\xbc\xa1");    // U+FF21
    const QString fire = QString::fromUtf8("\xf0\x9f\x94\xa5");       // U+1F525
    const QString eAcute = QString::fromUtf8("\xc3\xa9");             // U+00E9
    QJsonObject object;
    for (const QString& key : {fullwidthA, eAcute, QStringLiteral("b"), fire,
                               QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("A_"),
                               QStringLiteral("A")})
        object.insert(key, 0);

    // Expected order: "A" comes before "A_" as its prefix, 'B' (0x42) before 'a' (0x61), é
    // (0x00E9) before the fire's high surrogate 0xD83D, and that surrogate before 0xFF21.
    const QByteArray expected = "{" + QByteArray("\"A\":0,\"A_\":0,\"B\":0,\"a\":0,\"b\":0,\"")
        + eAcute.toUtf8() + "\":0,\"" + fire.toUtf8() + "\":0,\"" + fullwidthA.toUtf8() + "\":0}";
    EXPECT_EQ(JsonWriter::compact(object), expected);
}

// ---------------------------------------------------------------- compact

TEST(JsonWriterCompact, HasNoSpacesOrNewlines)
{
    QJsonObject inner;
    // A whole number such as 4400000 stays in plain digits.
    inner.insert(QStringLiteral("y"), 4400000);
    inner.insert(QStringLiteral("x"), QJsonArray{1.5, true});
    QJsonObject object;
    object.insert(QStringLiteral("title"), QStringLiteral("Cone 6\tslow"));
    object.insert(QStringLiteral("data"), inner);
    object.insert(QStringLiteral("none"), QJsonValue());
    object.insert(QStringLiteral("empty"), QJsonObject());
    object.insert(QStringLiteral("list"), QJsonArray());

    // Keys are sorted at every level, empty containers are written as {} and [], and the tab
    // inside the title is escaped as \t.
    EXPECT_EQ(text(JsonWriter::compact(object)),
              "{\"data\":{\"x\":[1.5,true],\"y\":4400000},\"empty\":{},\"list\":[],"
              "\"none\":null,\"title\":\"Cone 6\\tslow\"}");
    EXPECT_EQ(text(JsonWriter::compact(QJsonObject())), "{}");
}

TEST(JsonWriterCompact, WritesArraysWithTheSameRules)
{
    QJsonObject member;
    member.insert(QStringLiteral("b"), 2);
    member.insert(QStringLiteral("a"), 0.05);
    // The array keeps its element order; only the keys of the object inside it are sorted, b after
    // a.
    const QJsonArray array{QStringLiteral("q\""), member, QJsonArray{}, -9999};

    EXPECT_EQ(text(JsonWriter::compact(array)),
              "[\"q\\\"\",{\"a\":0.050000000000000003,\"b\":2},[],-9999]");
    EXPECT_EQ(text(JsonWriter::compact(QJsonArray())), "[]");
}

}  // namespace
