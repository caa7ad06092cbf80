// Keeps one text formatter appending to a file, for the writers that trace
// to a file chosen call after call: the same file name gives the same
// formatter; another name closes the previous file and opens the new one.
//
//   TCacheFormateurFichierTexte cache(u"Journal des échanges\r\n");
//   cache.GetFormateur(u"/var/lib/castellan/echanges.txt")->EcrireString(u"...");
#pragma once

#include "framework/base/Classe.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

class TCacheFormateurFichierTexte : public TObject {
  QL_CLASSE(TCacheFormateurFichierTexte, TObject)

 public:
  // AEntete: the header of the files the formatter starts (new or empty).
  explicit TCacheFormateurFichierTexte(StringView AEntete);
  ~TCacheFormateurFichierTexte() override;
  TCacheFormateurFichierTexte(const TCacheFormateurFichierTexte&) = delete;
  TCacheFormateurFichierTexte& operator=(const TCacheFormateurFichierTexte&) = delete;

  // The formatter of AFileName (exact, case-sensitive comparison with the
  // cached name). For another name, the cached formatter is released, the
  // file is created empty when it does not exist, then opened for writing
  // (other writers denied) at its end, with a UTF-8 TFormateurTexte that
  // writes the header only into an empty file and indents by two spaces.
  // Opening failures raise the file stream's errors; the next call then
  // tries again. A caller that still holds a released formatter keeps its
  // file open until it lets it go.
  IPtr<IFormatter> GetFormateur(StringView AFileName);

  const String& NomFichier() const { return FNomFichier; }

 private:
  String FEntete;
  String FNomFichier;
  IPtr<IFormatter> FFormateur;
};

}  // namespace ql
