/*
 * Reads the text with a lexer that hands out one token at a time and a parser that pulls them,
 * statement by statement. parseUdmf runs a temporary Parser, which passes whole global assignments
 * and finished blocks to the caller's handler as it meets them. Lexer and parser report errors
 * through one shared Notices, which writes straight into the result. Names, keys and values are
 * views into the input, so the input must outlive whatever the handler keeps of them.
 */
#include "analysis/udmf_parser.h"

#include <charconv>
#include <limits>
#include <optional>

namespace maplog {
namespace {

// Bad: a character no token starts with. Broken: a token whose fault the
// lexer has already reported (an unterminated string).
enum class TokenKind : std::uint8_t { End, Word, String, OpenBrace, CloseBrace, Equals, Semicolon, Bad, Broken };

// The position is that of the token's first character, for a string its opening quote.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // a word, or a string's text between its quotes
  std::size_t line = 1;
  std::size_t column = 1;
};

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// The characters that end a word: the grammar's punctuation and the quotes.
constexpr bool endsWord(char c) {
  // A slash is not listed because it ends a word only when it starts a comment, which takes two
  // characters to tell; word() tests that itself.
  return isSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '=' || c == '"' || c == '\'';
}

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Narrower than the lexer's idea of a word: a-b is one word and can stand as a keyword value, but
// not as a key or block name.
bool isIdentifier(std::string_view word) {
  if (word.empty() || !isLetter(word[0])) return false;
  for (char c : word) {
    if (!isLetter(c) && !isDigit(c)) return false;
  }
  return true;
}

// Counts every error but stores the text of only the first ten, so very broken input cannot fill
// the list.
class Notices {
 public:
  explicit Notices(UdmfParseResult& result) : result_(result) {}

  void error(const Token& at, std::string_view what) {
    ++result_.errors;
    if (result_.notices.size() < kMaxUdmfNotices) {
      result_.notices.push_back("TEXTMAP " + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                                std::string(what));
    }
  }

  // Belongs after the last error, since it compares the total with what was stored: 13 errors
  // leave ten notices and a line saying 3 more. With ten or fewer it adds nothing.
  void finish() {
    const auto shown = static_cast<std::int64_t>(result_.notices.size());
    if (result_.errors > shown) {
      result_.notices.push_back("TEXTMAP: " + std::to_string(result_.errors - shown) + " more errors");
    }
  }

 private:
  UdmfParseResult& result_;
};

// Turns the text into tokens. Every call consumes at least one character
// until the end, so no input can make the reading loop for ever.
class Lexer {
 public:
  Lexer(std::string_view text, Notices& notices) : text_(text), notices_(notices) {}

  Token next() {
    skipSpaceAndComments();
    Token token = here();
    // The token still has its default kind, End. The position no longer moves, so asking again
    // gives the same End, which the parser relies on after a skip.
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    switch (c) {
      case '{': token.kind = TokenKind::OpenBrace; break;
      case '}': token.kind = TokenKind::CloseBrace; break;
      case '=': token.kind = TokenKind::Equals; break;
      case ';': token.kind = TokenKind::Semicolon; break;
      case '"': return quoted(token);
      default:
        // Space is already skipped, so only parentheses and the single quote get here. word()
        // would stop on them without consuming anything, and the parser would then never get past
        // them.
        if (endsWord(c)) {
          token.kind = TokenKind::Bad;
          token.text = text_.substr(pos_, 1);
          advance();
          return token;
        }
        return word(token);
    }
    token.text = text_.substr(pos_, 1);
    advance();
    return token;
  }

 private:
  Token here() const {
    Token t;
    t.line = line_;
    // Counted in bytes from 1, so a tab is one column.
    t.column = pos_ - lineStart_ + 1;
    return t;
  }

  // All movement goes through here, one character at a time, or the line count would miss newlines
  // inside strings and comments. The caller makes sure that a character is left.
  void advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  bool startsComment(std::size_t at) const {
    return at + 1 < text_.size() && text_[at] == '/' && (text_[at + 1] == '/' || text_[at + 1] == '*');
  }

  void skipSpaceAndComments() {
    while (pos_ < text_.size()) {
      if (isSpace(text_[pos_])) {
        advance();
      } else if (startsComment(pos_) && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') advance();
      } else if (startsComment(pos_)) {
        // Kept so that the notice points at the comment's opening and not at the end of the text.
        const Token start = here();
        advance();
        advance();
        while (pos_ < text_.size() && !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
          advance();
        }
        if (pos_ >= text_.size()) {
          notices_.error(start, "unterminated comment");
          return;
        }
        advance();
        advance();
      } else {
        return;
      }
    }
  }

  Token quoted(Token token) {
    advance();  // the opening quote
    const std::size_t first = pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      // Passes the backslash here and the character after it below, so an escaped quote does not
      // end the string. The escapes stay in the text for udmfStringText to resolve.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) advance();
      advance();
    }
    token.text = text_.substr(first, pos_ - first);
    if (pos_ >= text_.size()) {
      notices_.error(token, "unterminated string");
      token.kind = TokenKind::Broken;
      return token;
    }
    advance();  // the closing quote
    token.kind = TokenKind::String;
    return token;
  }

  // next() has ruled out an ending character and a comment start, so at least one character is
  // taken. abc//x gives abc, while a/b stays one word.
  Token word(Token token) {
    const std::size_t first = pos_;
    while (pos_ < text_.size() && !endsWord(text_[pos_]) && !startsComment(pos_)) advance();
    token.kind = TokenKind::Word;
    token.text = text_.substr(first, pos_ - first);
    return token;
  }

  std::string_view text_;
  Notices& notices_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

// A word as a number: [+-] digits [. digits] [e [+-] digits], or 0x hex
// digits; a leading 0 before more digits is octal. Anything else is a keyword.
// A number too large for 64 bits is an error (nullopt with `tooLarge` set).
std::optional<UdmfValue> numberValue(std::string_view word, bool& tooLarge) {
  tooLarge = false;
  std::size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) ++i;
  const std::string_view body = word.substr(i);
  // A lone sign, -abc and .5 all stop here and become keywords.
  if (body.empty() || !isDigit(body[0])) return std::nullopt;
  UdmfValue value;
  int base = 10;
  std::string_view digits = body;
  // 0x with nothing after it is too short for this branch and ends up as a keyword. The prefix is
  // cut off because from_chars does not accept it.
  if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    base = 16;
    digits = body.substr(2);
    for (char c : digits) {
      if (!isHexDigit(c)) return std::nullopt;
    }
  } else {
    std::size_t j = 0;
    while (j < body.size() && isDigit(body[j])) ++j;
    // Something follows the leading digits, so this is a float or no number at all: 1.5 and 2e3 go
    // on, while 12ab, 1e and 1.5x return as keywords.
    if (j < body.size()) {
      // A float: a point after the digits, then digits and an exponent.
      bool point = false;
      if (body[j] == '.') {
        point = true;
        ++j;
        while (j < body.size() && isDigit(body[j])) ++j;
      }
      if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        ++j;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        const std::size_t exponentDigits = j;
        while (j < body.size() && isDigit(body[j])) ++j;
        if (j == exponentDigits) return std::nullopt;
      } else if (!point) {
        return std::nullopt;
      }
      if (j != body.size()) return std::nullopt;
      // from_chars takes no leading plus.
      const std::string_view number = word[0] == '+' ? word.substr(1) : word;
      double parsed = 0.0;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
      if (ec != std::errc() || end != number.data() + number.size()) {
        // The scan above has settled the form, so this separates a value out of double's range,
        // such as 1e999, which becomes an error and not a keyword.
        tooLarge = ec == std::errc::result_out_of_range;
        return std::nullopt;
      }
      value.kind = UdmfValue::Kind::Float;
      value.number = parsed;
      value.text = word;
      return value;
    }
    // A single 0 stays decimal. 017 is read as 15, and 089 is a keyword because 8 and 9 are not
    // octal digits.
    if (body.size() > 1 && body[0] == '0') {
      base = 8;
      for (char c : body) {
        if (c > '7') return std::nullopt;
      }
    }
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // The negative side reaches one further: -9223372036854775808 fits, the same digits without the
  // minus do not.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
  if (ec != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
    // The digits were checked against the base before, so only overflow leads here.
    tooLarge = true;
    return std::nullopt;
  }
  value.kind = UdmfValue::Kind::Integer;
  // Negated while unsigned, because 2^63 has no positive signed form. For -5 the subtraction wraps
  // to 2^64 - 5, which the cast turns into -5.
  value.integer =
      negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
  // Beyond 2^53 the double may be rounded; integer stays exact.
  value.number = static_cast<double>(value.integer);
  value.text = word;
  return value;
}

class Parser {
 public:
  Parser(std::string_view text, UdmfHandler& handler, UdmfParseResult& result)
      : notices_(result), lexer_(text, notices_), handler_(handler) {}

  void run() {
    for (;;) {
      const Token t = lexer_.next();
      if (t.kind == TokenKind::End) break;
      if (t.kind != TokenKind::Word || !isIdentifier(t.text)) {
        notices_.error(t, "expected a key or a block name");
        // The result can be dropped: outside a block a '}' merely ends the bad statement, and
        // after End the next read gives End again.
        skipPast(t);
        continue;
      }
      const Token u = lexer_.next();
      if (u.kind == TokenKind::OpenBrace) {
        block(t.text);
      } else if (u.kind == TokenKind::Equals) {
        UdmfField field{t.text, {}};
        if (assignment(field) == After::Continue) handler_.global(field);
      } else {
        notices_.error(u, "expected '=' or '{'");
        skipPast(u);
      }
    }
    notices_.finish();
  }

 private:
  // Where reading goes on after an assignment or after skipping bad text.
  enum class After : std::uint8_t { Continue, Skipped, BlockClosed, EndOfText };

  // Skips from `t` to the end of the statement: past the next ';' or '}'.
  After skipPast(Token t) {
    // Judges the token already read before fetching another; otherwise a ';' or '}' that caused
    // the error would be lost and the next statement swallowed. A ';' inside quotes is part of a
    // String token and does not stop the skip.
    for (;;) {
      switch (t.kind) {
        case TokenKind::Semicolon: return After::Skipped;
        case TokenKind::CloseBrace: return After::BlockClosed;
        case TokenKind::End: return After::EndOfText;
        default: break;
      }
      t = lexer_.next();
    }
  }

  // The value and the ';' after `key =`; Continue when the field is whole.
  After assignment(UdmfField& field) {
    // On any result but Continue the field may be half filled and must not be used.
    const Token v = lexer_.next();
    if (v.kind == TokenKind::String) {
      field.value.kind = UdmfValue::Kind::String;
      field.value.text = v.text;
    } else if (v.kind == TokenKind::Word) {
      bool tooLarge = false;
      if (const std::optional<UdmfValue> number = numberValue(v.text, tooLarge)) {
        field.value = *number;
      } else if (tooLarge) {
        notices_.error(v, "number out of range");
        // The number itself is used up, so the skip starts at the token after it. The "expected a
        // value" case passes v on, as v may be the ';' or '}' that ends the statement.
        return skipPast(lexer_.next());
      } else {
        field.value.kind = UdmfValue::Kind::Keyword;
        field.value.text = v.text;
      }
    } else if (v.kind == TokenKind::Broken) {
      // The lexer has reported this string and run to the end of the text, so no second notice is
      // given here and the skip meets End at once.
      return skipPast(lexer_.next());
    } else {
      notices_.error(v, "expected a value");
      return skipPast(v);
    }
    const Token s = lexer_.next();
    if (s.kind != TokenKind::Semicolon) {
      notices_.error(s, "expected ';'");
      // The value is dropped with its statement: x = 1 y = 2; loses both assignments, and x = 1 }
      // loses x and closes the block.
      return skipPast(s);
    }
    return After::Continue;
  }

  void block(std::string_view name) {
    // One vector serves all blocks, so the span a handler receives is good only during the call.
    fields_.clear();
    for (;;) {
      const Token t = lexer_.next();
      if (t.kind == TokenKind::CloseBrace) break;
      if (t.kind == TokenKind::End) {
        notices_.error(t, "expected '}'");
        break;
      }
      After after = After::Skipped;
      if (t.kind == TokenKind::Word && isIdentifier(t.text)) {
        const Token u = lexer_.next();
        if (u.kind == TokenKind::Equals) {
          UdmfField field{t.text, {}};
          after = assignment(field);
          // A repeated key is added again, in text order; choosing between the two is left to the
          // handler.
          if (after == After::Continue) fields_.push_back(field);
        } else {
          notices_.error(u, "expected '='");
          after = skipPast(u);
        }
      } else {
        notices_.error(t, "expected a key or '}'");
        after = skipPast(t);
      }
      // The skip has consumed the closing brace, so reading on would take the text after the block
      // for its fields.
      if (after == After::BlockClosed) break;
      if (after == After::EndOfText) {
        // End is read again only for its position.
        notices_.error(lexer_.next(), "expected '}'");
        break;
      }
    }
    // Reached on every way out of the loop, so a damaged block still arrives with the fields that
    // parsed, perhaps none.
    handler_.block(name, fields_);
  }

  // Must be declared before lexer_, whose constructor takes a reference to it.
  Notices notices_;
  Lexer lexer_;
  UdmfHandler& handler_;
  std::vector<UdmfField> fields_;
};

}  // namespace

// A quoted "true" has kind String and so does not count.
bool UdmfValue::isTrue() const { return kind == Kind::Keyword && sameUdmfName(text, "true"); }

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool sameUdmfName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string udmfStringText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Drops the backslash and keeps the next character as it is, so \" gives a quote and \n the
    // letter n. A backslash at the very end is kept.
    if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
    out.push_back(raw[i]);
  }
  return out;
}

UdmfParseResult parseUdmf(std::string_view text, UdmfHandler& handler) {
  UdmfParseResult result;
  Parser(text, handler, result).run();
  return result;
}

}  // namespace maplog
