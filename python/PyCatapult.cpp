#include "PyCatapult.h"

#include <cctype>
#include <optional>

#include "CatapultFile.h"
#include "IniFile.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "WholeFile.h"

namespace velmora::python {
namespace {

void Warn(const std::string& text) {
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 2) != 0) throw py::error_already_set();
}

// A value as the file would hold it: a text as it stands, a whole number in
// digits, any other number as numpy writes it, the shortest text that reads
// back to it (a longdouble to its last bit).
std::string ValueText(py::handle value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "1" : "0";
  return py::str(value).cast<std::string>();
}

std::vector<TCatapultKey> FileKeys() {
  std::vector<TCatapultKey> keys;
  for (const TFileKey& k : CatapultFileKeys())
    keys.push_back({std::string(k.Section), std::string(k.Key)});
  return keys;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string AliasOf(const TCatapultKey& key) {
  std::string alias;
  bool gap = false;
  for (const char c : Lower(key.Key)) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !alias.empty()) alias += '_';
      alias += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return alias;
}

TCatapultKey ResolveKey(const std::string& name) {
  const size_t slash = name.find('/');
  const std::optional<TCatapultField> named =
      slash == std::string::npos ? std::nullopt
                                 : CatapultField(name.substr(0, slash), name.substr(slash + 1));
  for (const TCatapultKey& key : FileKeys()) {
    const TCatapultField field = *CatapultField(key.Section, key.Key);
    const bool same = named ? named->Kind == field.Kind && named->Entry == field.Entry &&
                                  named->Spin == field.Spin
                            : slash == std::string::npos && AliasOf(key) == name;
    if (same) return key;
  }
  throw EUnknownKey("no catapult key " + name);
}

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const TCatapultKey& key : FileKeys()) names.push_back(key.Name());
  return names;
}

TPyCatapult TPyCatapult::Load(const std::string& path, bool strict, char separator) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::Missing || file.Status == TFileText::TStatus::NotAFile ||
      file.Status == TFileText::TStatus::Unreadable)
    throw EFileError("cannot open " + path + ": " + WhyNotOpened(path, file));
  TPyCatapult catapult;
  catapult.Path = path;
  catapult.Separator = separator;
  if (file.Status == TFileText::TStatus::Read) catapult.Text = file.Text;
  if (const std::string why = WhyNoCatapult(file); !why.empty()) {
    if (strict) throw EError(path + " holds no catapult: " + why);
    Warn(path + " ignored: " + why + "; the catapult file's defaults are thrown");
  }
  std::string unreadLines;
  for (const TUnreadValue& u : UnreadValues(TIniReader(catapult.Text), separator)) {
    const std::string line = path + ": " + UnreadValueText(u);
    if (strict) unreadLines += (unreadLines.empty() ? "" : "\n") + line;
    else Warn(line + "; its default " + u.Default + " is thrown");
  }
  if (!unreadLines.empty()) throw EBadValue(unreadLines);
  return catapult;
}

py::object TPyCatapult::Get(const std::string& name) const {
  const TCatapultKey key = ResolveKey(name);
  const TCatapultField field = *CatapultField(key.Section, key.Key);
  TSetupValues page = Page();
  switch (field.Kind) {
    case TCatapultField::TKind::Units:
      return py::int_(page.Units);
    case TCatapultField::TKind::Drive:
      return py::int_(page.Spring ? 1 : 0);
    case TCatapultField::TKind::Spin:
      return py::int_(page.Spin(field.Spin));
    case TCatapultField::TKind::DragLaw:
      return py::int_(static_cast<int>(page.Drag));
    case TCatapultField::TKind::BeamShape:
      return py::int_(static_cast<int>(page.Shape));
    case TCatapultField::TKind::DriveValue:
      if (field.DriveSlot >= static_cast<int32_t>(page.Added.size())) return py::none();
      return Number(FieldValue(page.Added[field.DriveSlot], field.DriveField));
    case TCatapultField::TKind::Entry:
      break;
  }
  return Number(page.EntryValue(field.Entry));
}

void TPyCatapult::Set(const std::string& name, py::handle value) {
  const TCatapultKey key = ResolveKey(name);
  const std::string text = ValueText(value);
  if (const std::string why = WhyValueUnread(key, text, text); !why.empty()) throw EBadValue(why);
  Text = WithKey(Text, key, text);
}

void TPyCatapult::Save(const std::string& path) const {
  TSetupValues page = Page();
  try {
    WriteCatapult(path, page, Separator);
  } catch (const EFileWriteError& e) {
    throw EFileError(std::string(e.what()) + ".");
  }
}

}  // namespace velmora::python
