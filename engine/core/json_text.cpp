#include "engine/core/json_text.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/core/json.h"

namespace Engine::JsonText {

namespace {

// Reads one document by recursive descent, building the library's values directly.
// Whatever it is not sure to read exactly as the library does, it declines (false).
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

  bool Document(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return _p == _end;
  }

 private:
  // Deeper documents go to the library's reader, which needs no stack for nesting.
  static constexpr int kMaxDepth = 200;

#ifdef __SSE2__
  static __m128i Sixteen(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // A bit for each of the sixteen bytes that is one of `Bytes`.
  template <char... Bytes>
  static unsigned Among(__m128i sixteen) {
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
#endif

  void SkipSpace() {
    // Most calls meet the next token at once, or one space before it (after a colon).
    if (_p != _end && static_cast<unsigned char>(*_p) > ' ') return;
    if (_end - _p >= 2 && _p[0] == ' ' && static_cast<unsigned char>(_p[1]) > ' ') {
      ++_p;
      return;
    }
    SkipSpaceRun();
  }

  // Line breaks and indentation.
  [[gnu::noinline]] void SkipSpaceRun() {
#ifdef __SSE2__
    // Sixteen bytes at a time where the processor compares sixteen at once.
    while (_end - _p >= 16) {
      const unsigned spaces = Among<' ', '\n', '\r', '\t'>(Sixteen(_p));
      if (spaces != 0xFFFF) {
        _p += std::countr_one(spaces);
        return;
      }
      _p += 16;
    }
#endif
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
    while (_p != _end) {
      const char c = *_p;
      if (c == ' ' && _end - _p >= 8 && std::endian::native == std::endian::little) {
        // Indentation comes in runs of spaces: up to eight at a time, up to the first
        // byte that is no space (the lowest that differs).
        std::uint64_t eight = 0;
        std::memcpy(&eight, _p, 8);
        const std::uint64_t differs = eight ^ kEightSpaces;
        _p += differs == 0 ? 8 : std::countr_zero(differs) / 8;
      } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        ++_p;
      } else {
        return;
      }
    }
  }

  bool Value(Json& out, int depth) {
    if (_p == _end) return false;
    switch (*_p) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"':
        // The string is read into the value's own.
        out = Json(Json::value_t::string);
        return String(*out.get_ptr<Json::string_t*>());
      case 't':
        return Literal("true", Json(true), out);
      case 'f':
        return Literal("false", Json(false), out);
      case 'n':
        return Literal("null", Json(nullptr), out);
      default:
        return Number(out);
    }
  }

  bool Literal(std::string_view word, Json value, Json& out) {
    if (static_cast<std::size_t>(_end - _p) < word.size() ||
        std::memcmp(_p, word.data(), word.size()) != 0)
      return false;
    _p += word.size();
    out = std::move(value);
    return true;
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++_p;  // {
    out = Json(Json::value_t::object);
    Json::object_t& members = *out.get_ptr<Json::object_t*>();
    SkipSpace();
    if (_p != _end && *_p == '}') {
      ++_p;
      return true;
    }
    std::string key;
    for (;;) {
      if (_p == _end || *_p != '"') return false;
      key.clear();
      if (!String(key)) return false;
      SkipSpace();
      if (_p == _end || *_p != ':') return false;
      ++_p;
      SkipSpace();
      // A repeated key keeps its place and takes the later value, as the library's does.
      if (!Value(members[key], depth)) return false;
      SkipSpace();
      if (_p == _end) return false;
      if (*_p == '}') {
        ++_p;
        return true;
      }
      if (*_p != ',') return false;
      ++_p;
      SkipSpace();
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++_p;  // [
    out = Json(Json::value_t::array);
    Json::array_t& items = *out.get_ptr<Json::array_t*>();
    SkipSpace();
    if (_p != _end && *_p == ']') {
      ++_p;
      return true;
    }
    // The items gather on a stack shared by every array being read, so that each array
    // is made once at its size instead of growing item by item.
    const std::size_t first = _items.size();
    for (;;) {
      Json item;
      if (!Value(item, depth)) return false;
      _items.push_back(std::move(item));
      SkipSpace();
      if (_p == _end) return false;
      if (*_p == ']') {
        ++_p;
        const auto begin = _items.begin() + static_cast<std::ptrdiff_t>(first);
        items.assign(std::make_move_iterator(begin), std::make_move_iterator(_items.end()));
        _items.erase(begin, _items.end());
        return true;
      }
      if (*_p != ',') return false;
      ++_p;
      SkipSpace();
    }
  }

  // Appends the string that starts at the opening quote under the cursor to `out`.
  bool String(std::string& out) {
    ++_p;  // "
    const char* run = _p;
    while (_p != _end) {
#ifdef __SSE2__
      // Plain characters (no quote, backslash, control character or byte above 127),
      // sixteen at a time where the processor compares sixteen bytes at once.
      while (_end - _p >= 16) {
        const __m128i sixteen = Sixteen(_p);
        // Compared as signed bytes, those above 127 are below 32 too.
        const unsigned found =
            Among<'"', '\\'>(sixteen) |
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(sixteen, _mm_set1_epi8(0x20))));
        if (found != 0) {
          _p += std::countr_zero(found);
          break;
        }
        _p += 16;
      }
      if (_p == _end) break;
#endif
      const auto c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        out.append(run, _p);
        ++_p;
        return true;
      }
      if (c == '\\') {
        out.append(run, _p);
        if (++_p == _end) return false;
        switch (*_p) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u':
            if (!Escaped(out)) return false;
            run = _p;
            continue;
          default:
            return false;
        }
        run = ++_p;
        continue;
      }
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++_p;
        continue;
      }
      if (!Utf8Sequence()) return false;
    }
    return false;
  }

  // The four hex digits after "\u", or -1.
  int Hex4() {
    if (_end - _p < 4) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *_p++;
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  }

  // Appends the character of a "\u" escape (the cursor on the "u"), a surrogate pair as
  // one character, in UTF-8; a lone surrogate is a fault.
  bool Escaped(std::string& out) {
    ++_p;  // u
    int code = Hex4();
    if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
      _p += 2;
      const int low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    const auto byte = [&out](int b) { out += static_cast<char>(b); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
    return true;
  }

  // Steps over one well-formed multi-byte UTF-8 sequence (the library's byte ranges).
  bool Utf8Sequence() {
    const auto lead = static_cast<unsigned char>(*_p);
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    int rest = 0;                           // bytes after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
      rest = 1;
    } else if (lead == 0xE0) {
      rest = 2, low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      rest = 2;
    } else if (lead == 0xED) {
      rest = 2, high = 0x9F;
    } else if (lead == 0xF0) {
      rest = 3, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      rest = 3;
    } else if (lead == 0xF4) {
      rest = 3, high = 0x8F;
    } else {
      return false;
    }
    if (_end - _p <= rest) return false;
    for (int i = 1; i <= rest; ++i) {
      const auto c = static_cast<unsigned char>(_p[i]);
      if (c < low || c > high) return false;
      low = 0x80, high = 0xBF;
    }
    _p += rest + 1;
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Number(Json& out) {
    const char* start = _p;
    const bool negative = *_p == '-';
    if (negative) ++_p;
    if (_p == _end || !IsDigit(*_p)) return false;
    // The digits, without the point, as one integer while it stays exact in a double.
    constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
    std::uint64_t mantissa = 0;
    bool exact = true;
    const auto addDigit = [&](char c) {
      if (mantissa > (kExact - 9) / 10) exact = false;
      if (exact) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    };
    if (*_p == '0') {
      ++_p;
    } else {
      while (_p != _end && IsDigit(*_p))
        addDigit(*_p++);
    }
    const char* integerEnd = _p;
    int exponent = 0;  // of ten, applied to the mantissa
    bool floating = false;
    if (_p != _end && *_p == '.') {
      floating = true;
      ++_p;
      const char* fraction = _p;
      while (_p != _end && IsDigit(*_p)) {
        addDigit(*_p++);
        --exponent;
      }
      if (_p == fraction) return false;
    }
    if (_p != _end && (*_p == 'e' || *_p == 'E')) {
      floating = true;
      ++_p;
      bool below = false;
      if (_p != _end && (*_p == '+' || *_p == '-')) below = *_p++ == '-';
      if (_p == _end || !IsDigit(*_p)) return false;
      int written = 0;
      while (_p != _end && IsDigit(*_p)) {
        if (written < 100000) written = written * 10 + (*_p - '0');
        ++_p;
      }
      exponent += below ? -written : written;
    }
    if (!floating) return Integer(start, integerEnd, negative, out);

    // Both factors are exact and one rounding makes the nearest double: the value the
    // library's strtod gives for the same digits.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double value = 0;
    if (exact && exponent >= -22 && exponent <= 22) {
      value = static_cast<double>(mantissa);
      value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
      if (negative) value = -value;
    } else if (!Strtod(start, _p, value)) {
      return false;
    }
    out = value;
    return true;
  }

  // The library's way for the rest: strtod with its locale's decimal point.
  static bool Strtod(const char* begin, const char* end, double& value) {
    char text[64];
    const auto length = static_cast<std::size_t>(end - begin);
    if (length >= sizeof text) return false;
    std::memcpy(text, begin, length);
    text[length] = '\0';
    const std::lconv* locale = std::localeconv();
    const char point = locale && locale->decimal_point ? *locale->decimal_point : '.';
    if (point != '.')
      for (std::size_t i = 0; i < length; ++i)
        if (text[i] == '.') text[i] = point;
    char* stop = nullptr;
    value = std::strtod(text, &stop);
    return stop == text + length && std::isfinite(value);
  }

  // An integer without point or exponent: unsigned, or signed when it has a minus; one
  // that does not fit is the library's (it reads it as floating point).
  static bool Integer(const char* begin, const char* end, bool negative, Json& out) {
    std::uint64_t magnitude = 0;
    for (const char* d = negative ? begin + 1 : begin; d != end; ++d) {
      const auto digit = static_cast<std::uint64_t>(*d - '0');
      if (magnitude > (UINT64_MAX - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
    if (!negative) {
      out = static_cast<Json::number_unsigned_t>(magnitude);
      return true;
    }
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    if (magnitude > kMostNegative) return false;
    out = magnitude == kMostNegative ? INT64_MIN : -static_cast<Json::number_integer_t>(magnitude);
    return true;
  }

  const char* _p;
  const char* _end;
  std::vector<Json> _items;  // items of the arrays being read, innermost last
};

}  // namespace

bool TryQuickParse(std::string_view text, Json& out) {
  const Detail::JsonArenaScope arena(text.size());
  return QuickReader(text).Document(out);
}

Json Parse(std::string_view text) {
  const Detail::JsonArenaScope arena(text.size());
  Json document;
  if (QuickReader(text).Document(document)) return document;
  return Json::parse(text);
}

Json ParseOrDiscarded(std::string_view text) {
  const Detail::JsonArenaScope arena(text.size());
  Json document;
  if (QuickReader(text).Document(document)) return document;
  return Json::parse(text, nullptr, false);
}

}  // namespace Engine::JsonText
