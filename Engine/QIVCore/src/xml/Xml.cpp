// Case-insensitive TinyXML lookups, typed attribute reads and document loading from game paths.
#include "qivxml/Xml.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <unordered_set>
#include <vector>

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace qivxml {

namespace {

thread_local std::wstring gLastError;

// Compares a UTF-8 name from the document with a wide name. Names in the game's files are ASCII almost
// always, so that case is compared in place; anything else goes through the full wide comparison.
bool Utf8NameEquals(const char* utf8, std::wstring_view name) {
  if (!utf8) return false;
  size_t i = 0;
  for (; utf8[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) return qivcore::EqualsNoCase(qivcore::FromUtf8(utf8), name);
    if (i >= name.size()) return false;
    const wchar_t w = name[i];
    if (w >= 0x80) return qivcore::EqualsNoCase(qivcore::FromUtf8(utf8), name);
    if (std::towlower(static_cast<wint_t>(c)) != std::towlower(static_cast<wint_t>(w))) return false;
  }
  return i == name.size();
}

bool Matches(const TiXmlElement* element, std::wstring_view name) {
  return name.empty() || Utf8NameEquals(element->Value(), name);
}

const char* SkipSpaces(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  return text;
}

constexpr TiXmlEncoding kEncoding = TIXML_ENCODING_UTF8;

// Walks a document as TinyXML's parser reads it, with the parser's own pieces: Identify tells what each '<'
// starts, every node but an element parses itself (none of them nests), and names, attributes and end tags are
// read by the parser's own functions. Only the element's descent, which the parser makes by recursion
// (TiXmlElement::Parse and ReadValue calling each other), is done here, with the open elements' end tags on a
// stack of our own. So the depth found is the depth the parser reaches, whatever the bytes: no reading of our
// own of comments, declarations, text or names can disagree with it.
class CDepthProbe final : public TiXmlDocument {
public:
  // The deepest nesting of elements the parser reaches in the terminated `text` (a root element is 1 deep),
  // counting elements it opens and then fails in; the walk stops once the depth passes `stopAbove`.
  int Measure(const char* text, int stopAbove) {
    mStopAbove = stopAbove;
    mDeepest = 0;
    // TiXmlDocument::Parse: the document's nodes, one after another.
    const char* p = SkipWhiteSpace(text, kEncoding);
    while (p && *p && !Stopped()) {
      const std::unique_ptr<TiXmlNode> node(Identify(p, kEncoding));
      if (!node) break;
      p = node->ToElement() ? ParseElement(p) : node->Parse(p, nullptr, kEncoding);
      p = SkipWhiteSpace(p, kEncoding);
    }
    return mDeepest;
  }

private:
  bool Stopped() const { return mDeepest > mStopAbove; }

  // The element at `p` and all inside it, as TiXmlElement::Parse and ReadValue read them. Returns where the
  // parser goes on after it, or null where the parser fails (it then reads nothing further).
  const char* ParseElement(const char* p) {
    std::vector<std::string> open;  // "</name" of each element whose content is being read, innermost last
    p = OpenElement(p, open);
    while (!open.empty() && !Stopped()) {
      // ReadValue of the innermost open element: text and nodes up to an end tag.
      const char* withSpace = p;
      p = SkipWhiteSpace(p, kEncoding);
      bool descended = false;
      while (p && *p) {
        if (*p != '<') {
          TiXmlText text("");
          p = text.Parse(IsWhiteSpaceCondensed() ? p : withSpace, nullptr, kEncoding);
        } else if (StringEqual(p, "</", false, kEncoding)) {
          break;
        } else {
          const std::unique_ptr<TiXmlNode> node(Identify(p, kEncoding));
          if (!node) return nullptr;
          if (node->ToElement()) {
            const size_t outer = open.size();
            p = OpenElement(p, open);
            if (open.size() > outer) {
              descended = true;  // its content is read next; this loop goes on once it is closed
              break;
            }
          } else {
            p = node->Parse(p, nullptr, kEncoding);
          }
        }
        withSpace = p;
        p = SkipWhiteSpace(p, kEncoding);
      }
      if (descended) continue;
      // The innermost element's end tag: "</name", blanks, ">".
      if (!p || !*p || !StringEqual(p, open.back().c_str(), false, kEncoding)) return nullptr;
      p = SkipWhiteSpace(p + open.back().size(), kEncoding);
      if (!p || !*p || *p != '>') return nullptr;
      ++p;
      open.pop_back();
    }
    return p;
  }

  // TiXmlElement::Parse up to the element's content: its name and attributes. The element counts at the depth
  // of the elements open around it plus one; its end tag is pushed when content follows (not for "/>").
  const char* OpenElement(const char* p, std::vector<std::string>& open) {
    mDeepest = std::max(mDeepest, static_cast<int>(open.size()) + 1);
    p = SkipWhiteSpace(p, kEncoding);
    if (!p || !*p || *p != '<') return nullptr;
    p = SkipWhiteSpace(p + 1, kEncoding);
    std::string name;
    p = ReadName(p, &name, kEncoding);
    if (!p || !*p) return nullptr;
    mAttributes.clear();
    while (p && *p) {
      p = SkipWhiteSpace(p, kEncoding);
      if (!p || !*p) return nullptr;
      if (*p == '/') {
        ++p;
        return *p == '>' ? p + 1 : nullptr;
      }
      if (*p == '>') {
        open.push_back("</" + name);
        return p + 1;
      }
      TiXmlAttribute attribute;
      p = attribute.Parse(p, nullptr, kEncoding);
      // The parser fails on an attribute it cannot read and on a name the element already has.
      if (!p || !*p || !mAttributes.insert(attribute.NameTStr()).second) return nullptr;
    }
    return p;
  }

  int mStopAbove = 0;
  int mDeepest = 0;
  std::unordered_set<std::string> mAttributes;  // of the element being opened
};

// The text as the parser reads it: TinyXML wants a terminated buffer, and stops at a NUL byte. It steps over a
// UTF-8 sequence whole as its lead byte announces, even one cut short by the end of the text (a truncated
// file), landing up to three bytes past the terminator: zero bytes there keep it in the buffer.
std::string ParserBuffer(std::string_view text) {
  std::string buffer(text);
  buffer.append(4, '\0');
  return buffer;
}

}  // namespace

int NestingDepth(std::string_view text, int stopAbove) {
  return CDepthProbe().Measure(ParserBuffer(text).c_str(), stopAbove);
}

const std::wstring& LastError() { return gLastError; }

namespace {
// Parses `text`; `source` names the document in the log (its path, or empty for text from memory).
bool Parse(TiXmlDocument& doc, std::string_view text, const std::wstring& source) {
  doc.Clear();
  doc.ClearError();
  const std::string buffer = ParserBuffer(text);
  // The parser descends one call per level of nesting: a document nested deeply enough overflows the stack.
  // It is refused before it reaches the parser, measured as the parser itself would read it.
  if (CDepthProbe().Measure(buffer.c_str(), kMaxDepth) > kMaxDepth) {
    gLastError = fmt::sprintf(L"elements nested deeper than %i levels", kMaxDepth);
    QIV_ERROR(L"XML document %s refused: %s.", source.empty() ? std::wstring(L"(text)") : source, gLastError);
    return false;
  }
  doc.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    gLastError = fmt::sprintf(L"%s (row %i, column %i)", qivcore::FromUtf8(doc.ErrorDesc()), doc.ErrorRow(),
                              doc.ErrorCol());
    return false;
  }
  if (!doc.RootElement()) {
    gLastError = L"no root element";
    return false;
  }
  gLastError.clear();
  return true;
}
}  // namespace

bool ParseDocument(TiXmlDocument& doc, std::string_view text) { return Parse(doc, text, {}); }

bool LoadDocument(TiXmlDocument& doc, const std::wstring& path) {
  std::vector<uint8_t> data;
  if (!qivcore::ReadGameFile(path, data)) {
    doc.Clear();
    gLastError = qivcore::GameFileReadFailure(path);
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  std::string converted;
  if (text.size() >= 2 && text.substr(0, 2) == "\xFF\xFE") {
    // Files saved by Windows editors may be UTF-16LE with a byte-order mark; the parser wants UTF-8.
    std::u16string wide((text.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
    converted = qivcore::ToUtf8(qivcore::FromUtf16(wide));
    text = converted;
  } else if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  if (!Parse(doc, text, path)) return false;
  doc.SetValue(qivcore::ToUtf8(path));
  return true;
}

bool NameIs(const TiXmlElement* element, std::wstring_view name) {
  return element && Utf8NameEquals(element->Value(), name);
}

std::wstring ElementName(const TiXmlElement* element) {
  return element ? qivcore::FromUtf8(element->Value()) : std::wstring();
}

const TiXmlElement* FirstChild(const TiXmlNode* parent, std::wstring_view name) {
  if (!parent) return nullptr;
  for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    if (Matches(e, name)) return e;
  return nullptr;
}

TiXmlElement* FirstChild(TiXmlNode* parent, std::wstring_view name) {
  return const_cast<TiXmlElement*>(FirstChild(static_cast<const TiXmlNode*>(parent), name));
}

const TiXmlElement* NextSibling(const TiXmlElement* element, std::wstring_view name) {
  if (!element) return nullptr;
  for (const TiXmlElement* e = element->NextSiblingElement(); e; e = e->NextSiblingElement())
    if (Matches(e, name)) return e;
  return nullptr;
}

TiXmlElement* NextSibling(TiXmlElement* element, std::wstring_view name) {
  return const_cast<TiXmlElement*>(NextSibling(static_cast<const TiXmlElement*>(element), name));
}

const char* FindAttribute(const TiXmlElement* element, std::wstring_view name) {
  if (!element) return nullptr;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    if (Utf8NameEquals(a->Name(), name)) return a->Value();
  return nullptr;
}

bool HasAttribute(const TiXmlElement* element, std::wstring_view name) {
  return FindAttribute(element, name) != nullptr;
}

bool ParseInt(const char* text, int& value) {
  if (!text) return false;
  const char* start = SkipSpaces(text);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(start, &end, 10);
  if (end == start) return false;
  value = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
  return true;
}

bool ParseUnsigned(const char* text, unsigned& value) {
  if (!text) return false;
  const char* start = SkipSpaces(text);
  // Colours and flags are written in hexadecimal with "0x"; a leading zero is no octal sign here.
  const bool hex = start[0] == '0' && (start[1] == 'x' || start[1] == 'X');
  const char* digits = hex ? start + 2 : start;
  if (hex && !std::isxdigit(static_cast<unsigned char>(*digits))) {
    value = 0;  // "0x" alone: the zero in front is the number
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(digits, &end, hex ? 16 : 10);
  if (end == digits) return false;
  // A negative text wraps as the C library's unsigned reads always did ("-1" is all bits set).
  value = static_cast<unsigned>(errno == ERANGE ? ULLONG_MAX : v);
  return true;
}

bool ParseFloat(const char* text, float& value) {
  if (!text) return false;
  const char* start = SkipSpaces(text);
  char* end = nullptr;
  // LC_NUMERIC stays "C", so the decimal point is always '.'.
  const float v = std::strtof(start, &end);
  if (end == start || std::isnan(v)) return false;
  value = v;
  return true;
}

bool ParseBool(const char* text, bool& value) {
  if (!text) return false;
  const char* start = SkipSpaces(text);
  std::string word(start);
  while (!word.empty() && std::strchr(" \t\r\n", word.back())) word.pop_back();
  if (qivcore::EqualsNoCase(std::string_view(word), "true") || qivcore::EqualsNoCase(std::string_view(word), "yes")) {
    value = true;
    return true;
  }
  if (qivcore::EqualsNoCase(std::string_view(word), "false") || qivcore::EqualsNoCase(std::string_view(word), "no")) {
    value = false;
    return true;
  }
  int number = 0;
  if (!ParseInt(start, number)) return false;
  value = number != 0;
  return true;
}

bool GetAttribute(const TiXmlElement* element, std::wstring_view name, std::wstring& value) {
  const char* text = FindAttribute(element, name);
  if (!text) return false;
  value = qivcore::FromUtf8(text);
  return true;
}

bool GetAttribute(const TiXmlElement* element, std::wstring_view name, int& value) {
  return ParseInt(FindAttribute(element, name), value);
}

bool GetAttribute(const TiXmlElement* element, std::wstring_view name, unsigned& value) {
  return ParseUnsigned(FindAttribute(element, name), value);
}

bool GetAttribute(const TiXmlElement* element, std::wstring_view name, float& value) {
  return ParseFloat(FindAttribute(element, name), value);
}

bool GetAttribute(const TiXmlElement* element, std::wstring_view name, bool& value) {
  return ParseBool(FindAttribute(element, name), value);
}

std::wstring AttributeText(const TiXmlElement* element, std::wstring_view name, std::wstring_view fallback) {
  std::wstring value(fallback);
  GetAttribute(element, name, value);
  return value;
}

int AttributeInt(const TiXmlElement* element, std::wstring_view name, int fallback) {
  GetAttribute(element, name, fallback);
  return fallback;
}

unsigned AttributeUnsigned(const TiXmlElement* element, std::wstring_view name, unsigned fallback) {
  GetAttribute(element, name, fallback);
  return fallback;
}

float AttributeFloat(const TiXmlElement* element, std::wstring_view name, float fallback) {
  GetAttribute(element, name, fallback);
  return fallback;
}

bool AttributeBool(const TiXmlElement* element, std::wstring_view name, bool fallback) {
  GetAttribute(element, name, fallback);
  return fallback;
}

std::wstring ElementText(const TiXmlElement* element) {
  if (!element) return {};
  std::string text;
  for (const TiXmlNode* n = element->FirstChild(); n; n = n->NextSibling())
    if (const TiXmlText* t = n->ToText()) text += t->Value();
  return qivcore::FromUtf8(text);
}

}  // namespace qivxml
