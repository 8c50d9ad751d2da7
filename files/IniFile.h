#pragma once
// The INI form both of the program's files use, read and written key by key.
// A section starts with "[Name]", a value is "Key=Value" under it; names
// match regardless of ASCII case, the first section of a name and the first
// key of a name in it count. Lines end with CR LF when written; LF alone and
// CR alone are read as well, and a UTF-8 byte-order mark at the start is
// skipped when read and kept when written. Blanks around names and values do
// not count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Whether two section or key names are one name to the file: ASCII case and
// blanks around them do not count.
bool SameIniName(std::string_view a, std::string_view b);

// The values of one file as it stood when it was read. A missing file,
// section or key, and a value that does not read as its type, give the
// default the caller passes.
class TIniReader {
 public:
  // A file that is missing, unreadable or too big reads as empty.
  static TIniReader FromFile(const std::string& path);
  explicit TIniReader(std::string text);

  // A view into the reader's text: a reader about to go away has none to give.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const&;
  std::optional<std::string_view> Value(std::string_view section,
                                        std::string_view key) const&& = delete;

  // Decimal, or hexadecimal after "0x"/"0X"; beyond 32 bits is unreadable.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t deflt) const;
  // As ReadIniFloat reads it.
  double ReadFloat(std::string_view section, std::string_view key, double deflt,
                   char separator) const;
  // An integer; anything but 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool deflt) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view deflt) const;

 private:
  struct TSpan {
    size_t At, Size;
  };
  struct TKeySpans {
    TSpan Name, Value;
  };
  struct TSectionSpans {
    TSpan Name;
    std::vector<TKeySpans> Keys;
  };
  std::string text_;
  std::vector<TSectionSpans> sections_;
};

// A float as a file holds it: by the entry field's number rule with the
// given separator or, when the text is no number with that one, with the
// other of "." and ",". The form has no thousands separator, so this is
// unambiguous, and a file written under either locale reads the same under
// both. A number a double cannot hold is unreadable: nullopt.
std::optional<double> ReadIniFloat(std::string_view text, char separator);
// Decimal, or hexadecimal after "0x"/"0X"; beyond 32 bits is unreadable.
std::optional<int32_t> ReadIniInteger(std::string_view text);

// The keys one save writes, put into the file in one step by Save. A key
// that is there gets its new value in place, a new key goes at the end of
// its section, a new section at the end of the file; every other line of the
// file stays as it was.
class TIniWriter {
 public:
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // The value as a double in the entry field's 15-digit form; one that does
  // not fit a double is an overflow (EMathError).
  void WriteFloat(std::string_view section, std::string_view key, long double value,
                  char separator);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // The new text of a file whose text was old.
  std::string Apply(std::string_view old) const;
  // Throws EFileWriteError, leaving the file as it was, when it cannot be
  // written, cannot be read (its lines could not be kept), or a string value
  // would not read back as written.
  void Save(const std::string& path) const;

 private:
  struct TKey {
    std::string Name, Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TKey> Keys;
  };
  std::vector<TSection> sections_;
};

}  // namespace velmora
