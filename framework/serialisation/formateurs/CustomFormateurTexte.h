// The base of the text formatters: every value becomes one text token, and
// back. How tokens are laid out (lines, XML elements) and read is left to
// each formatter; sections stay abstract here.
//
// Tokens: booleans "true"/"false"; integers in decimal; floating-point
// numbers in the class library's general form with "." (15 significant
// digits, more only when 15 would not give the same value back); date-times
// "0" or ISO 8601 with milliseconds; GUIDs in braces; bytes in Base64, a
// CR LF between lines of 76 characters.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/serialisation/CustomFormateur.h"

namespace ql {

QL_RESOURCESTRING(CustomFormateurTexte_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne")
QL_RESOURCESTRING(CustomFormateurTexte_RS_NombreCaracteresInattendu_S,
                  u"L'expression \"%s\" n'a pas le nombre de caractères attendu.")

class TCustomFormateurTexte : public TCustomFormateur {
  QL_CLASSE(TCustomFormateurTexte, TCustomFormateur)

 public:
  // AEntete is written in front of the first token written while the stream
  // is at its beginning (position 0).
  TCustomFormateurTexte(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux, StringView AEntete);

  void EcrireBuffer(const void* AAdresse, int64_t ATaille) override;
  // A decoded length other than ATaille raises "Erreur de lecture du flux".
  void LireBuffer(void* AAdresse, int64_t ATaille) override;

  // Writes one token in the formatter's encoding (no byte-order mark), the
  // header in front of it at position 0. An empty token writes nothing. A
  // short write raises "Erreur d'écriture dans le flux".
  virtual void EcrireTexte(StringView AJeton);
  // Reads one token; here it reads nothing (the token is empty).
  virtual void LireTexte(String& AJeton);

  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  const String& Entete() const { return FEntete; }

 protected:
  // Each value is one token, as the head of this file says. A Single travels
  // as the Double of the same value (15 digits). A date-time is "0" for the
  // zero date; otherwise "YYYY-MM-DDThh:mm:ss.zzz" followed by "Z" for a UTC
  // value, or for a local one by the local zone's offset at that date
  // ("+01:00"; "Z" where it is zero). Reading takes "Z", an offset, or no
  // zone (the time as it stands), and answers UTC for gsDateTimeUtc, local
  // time otherwise.
  void EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                      const TTypeInfo* AInfo) override;
  void LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur AOptions,
                    const TTypeInfo* AInfo) override;
  void EcrireChaine(StringView AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  String LireChaine(TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void EcrireTableauOctets(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions,
                           const TTypeInfo* AInfo) override;
  std::vector<uint8_t> LireTableauOctets(TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;

  // The next token, read by LireTexte.
  String JetonSuivant();

 private:
  // The next token as an integer of [AMin, AMax]; "Débordement d'entier"
  // outside it.
  int64_t LireEntier(int64_t AMin, int64_t AMax);
  uint64_t LireNaturel(uint64_t AMax);
  bool LireBooleenTexte();
  double LireReel();
  TDateTime LireDateHeure(bool AUtc);
  char16_t LireCaractere();
  String DateHeureEnTexte(TDateTime AValeur, bool AUtc) const;

  String FEntete;
  TFormatSettings FFormatSettings;
};

}  // namespace ql
