// CSV fields, JSON strings and the tables made of them: every byte of a text
// survives, and the output stays what CSV and JSON readers accept.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/check_output.h"
#include "common/decompile/table_writing.h"
#include "common/text/quote.h"
#include "common/text/utf8.h"

using namespace tabs;

namespace {

using namespace std::string_literals;

TEST(TableWritingTest, FieldsAreEscapedSoThatEveryByteReadsBack) {
  struct Case {
    std::string text;
    std::string csv;
    std::string json;  // with its quotes
  };
  const Case cases[] = {
      {"", "", R"("")"},
      {"plain text", "plain text", R"("plain text")"},
      {"say \"hi\"", R"("say ""hi""")", R"("say \"hi\"")"},
      {"\"", R"("""")", R"("\"")"},
      {"a,b", R"("a,b")", R"("a,b")"},
      {"line\nfeed", "\"line\nfeed\"", R"("line\nfeed")"},
      {"carriage\rreturn", "\"carriage\rreturn\"", R"("carriage\rreturn")"},
      {"\r\n", "\"\r\n\"", R"("\r\n")"},
      {"tab\there", "tab\there", R"("tab\there")"},
      {"back\\slash", "back\\slash", R"("back\\slash")"},
      {"; = [x] '", "; = [x] '", R"("; = [x] '")"},
      {"\0nul"s, "\0nul"s, R"("\u0000nul")"},
      {"\x01\x1f\x7f", "\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
      {" blanks ", " blanks ", R"(" blanks ")"},
      // Valid UTF-8 of two, three and four bytes stays as it is.
      {"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x8e\xb2",
       "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x8e\xb2",
       "\"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x8e\xb2\""},
      {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\"\xef\xbf\xbf\xf4\x8f\xbf\xbf\""},
      // Bytes of no valid sequence, one escape each: Latin-1, a stray
      // continuation byte, a sequence cut short (at the end and before
      // ASCII), overlong forms, a surrogate, a code above U+10FFFF, and
      // bytes that never start one.
      {"D\xfc" "bel", "D\xfc" "bel", R"("D\udcfcbel")"},
      {"\x80", "\x80", R"("\udc80")"},
      {"\xe2\x82", "\xe2\x82", R"("\udce2\udc82")"},
      {"\xe2\x82x", "\xe2\x82x", R"("\udce2\udc82x")"},
      {"\xc0\xaf", "\xc0\xaf", R"("\udcc0\udcaf")"},
      {"\xe0\x80\xaf", "\xe0\x80\xaf", R"("\udce0\udc80\udcaf")"},
      {"\xed\xa0\x80", "\xed\xa0\x80", R"("\udced\udca0\udc80")"},
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
      {"\xf5\xff", "\xf5\xff", R"("\udcf5\udcff")"},
      // A valid sequence right after an invalid byte is kept.
      {"\xff\xc3\xa9", "\xff\xc3\xa9", "\"\\udcff\xc3\xa9\""},
      {"a,\"\xff\"", "\"a,\"\"\xff\"\"\"", R"("a,\"\udcff\"")"},
  };
  constexpr std::string_view kOneColumn[] = {"x"};
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.text));
    TableWriter csv(TableFormat::kCsv, kOneColumn);
    csv.AddText(test.text);
    EXPECT_EQ(csv.Finish(), "x\r\n" + test.csv + "\r\n");
    std::string json = "x";
    AppendJsonString(json, test.text);
    EXPECT_EQ(json, "x" + test.json);
  }
}

TEST(TableWritingTest, Utf8SequencesAreValidOnlyWhenWhole) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},           {"a", 1},           {"\x7f", 1},          {"\xc2\x80", 2},   {"\xdf\xbf", 2},
      {"\xc1\xbf", 0},   {"\xc2", 0},        {"\xc2x", 0},         {"\xe0\xa0\x80", 3},
      {"\xe0\x9f\xbf", 0}, {"\xed\x9f\xbf", 3}, {"\xed\xa0\x80", 0}, {"\xee\x80\x80x", 3},
      {"\xe1\x80", 0},   {"\xf0\x90\x80\x80", 4}, {"\xf0\x8f\xbf\xbf", 0}, {"\xf4\x8f\xbf\xbf", 4},
      {"\xf4\x90\x80\x80", 0}, {"\xf1\x80\x80", 0}, {"\xf8\x88\x80\x80\x80", 0}, {"\x80\x80", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.text));
    EXPECT_EQ(Utf8SequenceLength(test.text), test.length);
  }
}

TEST(TableWritingTest, WritesAHeaderRowOrAnArrayOfObjects) {
  constexpr std::string_view kColumns[] = {"Number", "Text, quoted"};
  struct Case {
    TableFormat format;
    int records;
    std::string table;
  };
  const Case cases[] = {
      {TableFormat::kCsv, 0, "Number,\"Text, quoted\"\r\n"},
      {TableFormat::kCsv, 2, "Number,\"Text, quoted\"\r\n0,\"a,\"\"\"\r\n-1,\r\n"},
      {TableFormat::kJson, 0, "[]\n"},
      {TableFormat::kJson, 1, "[\n{\"Number\": 0, \"Text, quoted\": \"a,\\\"\"}\n]\n"},
      {TableFormat::kJson, 2,
       "[\n{\"Number\": 0, \"Text, quoted\": \"a,\\\"\"},\n{\"Number\": -1, \"Text, quoted\": \"\"}\n]\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.table);
    TableWriter table(test.format, kColumns);
    const std::string texts[] = {"a,\"", ""};
    for (int i = 0; i < test.records; ++i) {
      table.AddNumber(-i);
      table.AddText(texts[i]);
    }
    EXPECT_EQ(table.Finish(), test.table);
  }
}

// A table of many records goes on in pieces of about OutputPieces::kPieceSize
// bytes, each ending with a record, that make the same bytes as the table
// kept whole.
TEST(TableWritingTest, WritesInPiecesTheBytesItKeepsWhole) {
  constexpr std::string_view kColumns[] = {"Number", "Text"};
  const std::string text(40, 'x');
  for (const TableFormat format : {TableFormat::kCsv, TableFormat::kJson}) {
    SCOPED_TRACE(format == TableFormat::kCsv ? "csv" : "json");
    TableWriter whole(format, kColumns);
    std::vector<std::string> written;
    OutputPieces pieces([&written](std::string_view piece) { written.emplace_back(piece); });
    TableWriter in_pieces(format, kColumns, pieces);
    for (int i = 0; i < 5000; ++i) {
      for (TableWriter* table : {&whole, &in_pieces}) {
        table->AddNumber(i);
        table->AddText(text);
      }
    }
    in_pieces.End();
    pieces.Finish();
    ASSERT_GE(written.size(), 3U);
    std::string joined;
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (i + 1 < written.size()) {
        EXPECT_GE(written[i].size(), OutputPieces::kPieceSize);
        EXPECT_LT(written[i].size(), OutputPieces::kPieceSize + 100);
      }
      joined += written[i];
    }
    EXPECT_EQ(joined, whole.Finish());
  }
}

}  // namespace
