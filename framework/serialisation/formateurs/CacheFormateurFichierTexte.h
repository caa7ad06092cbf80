// Keeps one text formatter appending to a file, for the writers that trace
// to a file chosen call after call: the same file name gives the same
// formatter; another name closes the previous file and opens the new one.
//
//   TCacheFormateurFichierTexte cache(u"Journal des échanges\r\n");
//   cache.GetFormateur(u"/var/lib/castellan/echanges.txt")->EcrireString(u"...");
#pragma once

#include <string>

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

  // Appends ALigne and CR LF in UTF-8 to AFileName (opened as GetFormateur
  // does), the header first when the file is empty, in one write and
  // without asking the file its position: the cache counts what it wrote.
  // No indentation. Write failures raise the stream's errors; the position
  // is then asked again on the next line.
  void EcrireLigne(StringView AFileName, StringView ALigne);
  // The same for a file that ends with a closing text (an XML document's
  // closing element): writes ALigne then AFermeture, then CR LF; when the
  // file holds at least the bytes of AFermeture, the write starts that many
  // bytes before its end, over the closing text the previous line left, so
  // that the file stays whole after every line. An empty AFermeture is
  // EcrireLigne.
  void EcrireLigneAvantFermeture(StringView AFileName, StringView ALigne, StringView AFermeture);

  const String& NomFichier() const { return FNomFichier; }

 private:
  void Ouvrir(StringView AFileName);

  String FEntete;
  String FNomFichier;
  IPtr<IFormatter> FFormateur;
  TStream* FFlux = nullptr;  // the formatter's
  // The end of the file as the cache wrote it; -1: to be asked (just
  // opened, after a failure, or the formatter given out).
  int64_t FPosition = -1;
  std::string FTampon;  // one line's bytes, kept between lines
};

}  // namespace ql
