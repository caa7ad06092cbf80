// The framework's INI file reader, read whole into memory as the class
// library's in-memory INI file does: UTF-8 text (a byte-order mark is
// skipped), sections in file order, section and key names compared without
// regard to case and kept with their case.
//
// Each line is read without its blanks at both ends. Empty lines and lines
// starting with ";" are comments. "[Name]" opens a section; a section named
// again goes on with the first one. "Key=Value" (blanks around the key and
// the value removed) belongs to the section above it; such a line before any
// section, one without "=" or with an empty key is ignored. A key given
// twice in a section reads its first value.
#pragma once

#include <utility>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

class TMemIniFile {
 public:
  // The INI file AChemin; an absent file reads as empty. A file that exists
  // but cannot be read raises the system-error exception.
  explicit TMemIniFile(const String& AChemin);
  // The INI text ATexte.
  static TMemIniFile DepuisTexte(StringView ATexte);

  // The names of the sections, in file order.
  std::vector<String> ReadSections() const;
  // The keys of ASection, in file order; empty for an absent section.
  std::vector<String> ReadSection(StringView ASection) const;
  bool SectionExists(StringView ASection) const;
  bool ValueExists(StringView ASection, StringView ACle) const;
  // The value of ACle in ASection; ADefaut when the section or the key is
  // absent (an empty value present reads as empty).
  String ReadString(StringView ASection, StringView ACle, StringView ADefaut) const;

 private:
  struct TSectionIni {
    String Nom;
    std::vector<std::pair<String, String>> Valeurs;
  };

  TMemIniFile() = default;
  void LireTexte(StringView ATexte);
  const TSectionIni* Section(StringView ANom) const;
  // The first value of ACle in ASection; none when either is absent.
  const String* Valeur(StringView ASection, StringView ACle) const;

  std::vector<TSectionIni> FSections;
};

}  // namespace ql
