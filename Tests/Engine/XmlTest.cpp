// The XML helpers: case-insensitive lookups, typed attribute values and loading from game paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

using namespace qivxml;

namespace {
const std::wstring kData = qivcore::FromUtf8(QIV_TEST_DATA_DIR) + L"/xml/";

TiXmlDocument Parse(const char* text) {
  TiXmlDocument doc;
  EXPECT_TRUE(ParseDocument(doc, text)) << qivcore::ToUtf8(LastError());
  return doc;
}
}  // namespace

TEST(Xml, FindsElementsAndAttributesInAnyCase) {
  qivcore::InitTextLocale();
  TiXmlDocument doc;
  ASSERT_TRUE(LoadDocument(doc, kData + L"good.xml"));
  const TiXmlElement* config = FirstChild(&doc, L"Config");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(AttributeText(FirstChild(config, L"SaveDir"), L"name"), L"Varrowmere");

  std::wstring paths;
  for (const TiXmlElement* p = FirstChild(config, L"Path"); p; p = NextSibling(p, L"Path"))
    paths += AttributeText(p, L"Value") + L";";
  EXPECT_EQ(paths, L"Data;DataLoc;Extra;");

  EXPECT_EQ(FirstChild(config, L"Missing"), nullptr);
  EXPECT_EQ(FirstChild(static_cast<const TiXmlNode*>(nullptr), L"Config"), nullptr);
  EXPECT_EQ(NextSibling(static_cast<const TiXmlElement*>(nullptr), L"Path"), nullptr);
  EXPECT_EQ(ElementName(FirstChild(config)), L"SAVEDIR");  // an empty name takes any element
  EXPECT_EQ(ElementText(FirstChild(config, L"title")), L"Tr\u00e4umerei & Co");
}

TEST(Xml, MatchesNamesBeyondAscii) {
  qivcore::InitTextLocale();
  TiXmlDocument doc = Parse("<R><\xd0\x9e\xd0\xb1\xd1\x8a\xd0\xb5\xd0\xba\xd1\x82 \xd0\x98\xd0\xbc\xd1\x8f=\"1\"/></R>");
  const TiXmlElement* e = FirstChild(doc.RootElement(), L"\u043e\u0431\u044a\u0435\u043a\u0442");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(AttributeInt(e, L"\u0438\u043c\u044f"), 1);
  EXPECT_EQ(FirstChild(doc.RootElement(), L"\u043e\u0431\u044a\u0435\u043a"), nullptr);  // a prefix is no match
}

TEST(Xml, ReadsTypedValuesWithFallbacks) {
  TiXmlDocument doc = Parse(
      "<E i=' -12' px='12px' big='99999999999' u='42' hex='0xff000000' neg='-1' f='2.5' fe='1e-3' t='TRUE' "
      "y='yes' n='No' z='0' one='7' bad='abc' empty=''/>");
  const TiXmlElement* e = doc.RootElement();
  struct Case {
    const wchar_t* name;
    bool intOk;
    int intValue;
  };
  const Case ints[] = {{L"i", true, -12},  {L"px", true, 12},   {L"big", true, 2147483647},
                       {L"bad", false, 5}, {L"empty", false, 5}, {L"missing", false, 5}};
  for (const Case& c : ints) {
    int v = 5;
    EXPECT_EQ(GetAttribute(e, c.name, v), c.intOk) << qivcore::ToUtf8(c.name);
    EXPECT_EQ(v, c.intValue) << qivcore::ToUtf8(c.name);
  }
  EXPECT_EQ(AttributeUnsigned(e, L"u"), 42u);
  EXPECT_EQ(AttributeUnsigned(e, L"HEX"), 0xff000000u);
  EXPECT_EQ(AttributeUnsigned(e, L"neg"), 0xffffffffu);
  EXPECT_EQ(AttributeUnsigned(e, L"bad", 9u), 9u);
  EXPECT_FLOAT_EQ(AttributeFloat(e, L"F"), 2.5f);
  EXPECT_FLOAT_EQ(AttributeFloat(e, L"fe"), 0.001f);
  EXPECT_FLOAT_EQ(AttributeFloat(e, L"bad", -1.0f), -1.0f);
  EXPECT_TRUE(AttributeBool(e, L"t"));
  EXPECT_TRUE(AttributeBool(e, L"y"));
  EXPECT_TRUE(AttributeBool(e, L"one"));
  EXPECT_FALSE(AttributeBool(e, L"n", true));
  EXPECT_FALSE(AttributeBool(e, L"z", true));
  EXPECT_TRUE(AttributeBool(e, L"bad", true));
  EXPECT_EQ(AttributeText(e, L"missing", L"dflt"), L"dflt");
  EXPECT_EQ(AttributeText(e, L"empty", L"dflt"), L"");
  EXPECT_TRUE(HasAttribute(e, L"EMPTY"));
  EXPECT_EQ(AttributeText(nullptr, L"i", L"x"), L"x");
}

TEST(Xml, FailsOnMissingBrokenAndEmptyFiles) {
  TiXmlDocument doc;
  EXPECT_FALSE(LoadDocument(doc, kData + L"no_such_file.xml"));
  EXPECT_FALSE(LastError().empty());
  EXPECT_FALSE(LoadDocument(doc, kData + L"truncated.xml"));
  EXPECT_FALSE(LastError().empty());
  EXPECT_FALSE(ParseDocument(doc, ""));
  EXPECT_FALSE(ParseDocument(doc, "just text"));
  EXPECT_FALSE(ParseDocument(doc, "<a><b></a>"));
  EXPECT_TRUE(ParseDocument(doc, "\xEF\xBB\xBF<a/>"));
  EXPECT_TRUE(LastError().empty());
}

TEST(Xml, CountsNestingAsTheParserOpensElements) {
  const struct {
    std::string text;
    int depth;
  } cases[] = {
      {"", 0},
      {"<a/>", 1},
      {"<a><b/><c></c></a>", 2},
      {"<a x='>' y=\"<b>\"><b></b></a>", 2},                 // quoted values hide tag characters
      {"<a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 1},  // so do comments and CDATA
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a></a>", 1},
      {"<a>1 < 2 <3></a>", 1},  // '<' before no name opens nothing
      {"<a><b><c>", 3},         // unclosed elements count
      {"<\xd0\x96><\xd0\x96/></\xd0\x96>", 2},
      // An unknown "<?" ends at its first '>', not at "?>": the elements after it count.
      {"<?x><a><b><c>", 3},
      // 0x7F starts a name, as every byte from it up does.
      {"<Config><\x7f><\x7f>", 3},
      // A lead byte of UTF-8 in text carries the bytes it announces with it, '<' and all: "<a>" there is text,
      // and "</" too, so the element around stays open.
      {"<a>\xe0</a><a>\xe0</a><a>", 3},
      {"<a>\xe0</a><b><c>", 3},
      // An element the parser fails in ends its reading: nothing after it counts.
      {"<a x='1' x='2'><b><c>", 1},
      {"<a></b><c><d>", 1},
      {std::string("<a><b>\0<c><d>", 13), 2},  // the parser stops at a NUL byte
  };
  for (const auto& c : cases) EXPECT_EQ(NestingDepth(c.text), c.depth) << c.text;
}

TEST(Xml, RefusesDocumentsNestedDeeperThanTheLimit) {
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
  };
  TiXmlDocument doc;
  EXPECT_TRUE(ParseDocument(doc, nested(kMaxDepth))) << qivcore::ToUtf8(LastError());

  // Far deeper than the parser's recursion survives: refused at once, logged, and the reason handed back.
  const std::string file = ::testing::TempDir() + "qiv_deep.xml";
  std::ofstream(file, std::ios::binary) << nested(200000);
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  EXPECT_FALSE(LoadDocument(doc, qivcore::FromUtf8(file)));
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1);
  EXPECT_NE(LastError().find(L"nested deeper than"), std::wstring::npos) << qivcore::ToUtf8(LastError());
  EXPECT_EQ(doc.RootElement(), nullptr);
  EXPECT_FALSE(ParseDocument(doc, nested(kMaxDepth + 1)));
  std::remove(file.c_str());
}

TEST(Xml, LoadsUtf16FilesWithAByteOrderMark) {
  const std::string file = ::testing::TempDir() + "qiv_utf16.xml";
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Texts Name=\"\u0416\"/>";
  {
    std::ofstream out(file, std::ios::binary);
    out.write("\xFF\xFE", 2);
    for (char16_t c : text) {
      out.put(static_cast<char>(c & 0xFF));
      out.put(static_cast<char>(c >> 8));
    }
  }
  TiXmlDocument doc;
  ASSERT_TRUE(LoadDocument(doc, qivcore::FromUtf8(file))) << qivcore::ToUtf8(LastError());
  EXPECT_EQ(AttributeText(FirstChild(&doc, L"texts"), L"name"), L"\u0416");
  std::remove(file.c_str());
}
