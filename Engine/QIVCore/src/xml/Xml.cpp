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

// Skips from `at` past the first occurrence of `end`; the text's end when there is none.
size_t SkipPast(std::string_view text, size_t at, std::string_view end) {
  const size_t found = text.find(end, at);
  return found == std::string_view::npos ? text.size() : found + end.size();
}

// A byte that the parser takes as the first of an element's name (every byte of a multi-byte character is).
bool StartsName(unsigned char c) { return c >= 0x80 || c == '_' || std::isalpha(c); }

}  // namespace

int NestingDepth(std::string_view text, int stopAbove) {
  int depth = 0, deepest = 0;
  size_t at = 0;
  while (at < text.size() && deepest <= stopAbove) {
    at = text.find('<', at);
    if (at == std::string_view::npos) break;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      at = SkipPast(text, at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at = SkipPast(text, at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      at = SkipPast(text, at + 2, "?>");
    } else if (rest.starts_with("</")) {
      depth = depth > 0 ? depth - 1 : 0;
      at = SkipPast(text, at + 2, ">");
    } else if (rest.size() > 1 && StartsName(static_cast<unsigned char>(rest[1]))) {
      // An opening tag: to its closing '>' (quoted attribute values may hold one); "/>" closes it at once.
      size_t i = at + 1;
      char quote = 0;
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      const bool selfClosing = i < text.size() && text[i - 1] == '/';
      if (!selfClosing) deepest = std::max(deepest, ++depth);
      at = i + 1;
    } else {
      at = SkipPast(text, at + 1, ">");  // a declaration or something the parser skips as unknown
    }
  }
  return deepest;
}

const std::wstring& LastError() { return gLastError; }

namespace {
// Parses `text`; `source` names the document in the log (its path, or empty for text from memory).
bool Parse(TiXmlDocument& doc, std::string_view text, const std::wstring& source) {
  doc.Clear();
  doc.ClearError();
  // The parser descends one call per level of nesting: a document nested deeply enough overflows the stack.
  // It is refused before it reaches the parser, which reads no further than a NUL byte.
  if (NestingDepth(text.substr(0, text.find('\0')), kMaxDepth) > kMaxDepth) {
    gLastError = fmt::sprintf(L"elements nested deeper than %i levels", kMaxDepth);
    QIV_ERROR(L"XML document %s refused: %s.", source.empty() ? std::wstring(L"(text)") : source, gLastError);
    return false;
  }
  // TinyXML wants a terminated buffer; a file may hold a NUL byte, which then ends the text there. It steps
  // over a UTF-8 sequence whole as its lead byte announces, even one cut short by the end of the text (a
  // truncated file), landing up to three bytes past the terminator: zero bytes there keep it in the buffer.
  std::string buffer(text);
  buffer.append(4, '\0');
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
    gLastError = L"file not found or unreadable";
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
