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

  void EcrireBooleen(bool AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  bool LireBooleen(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireShortInt(int8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  int8_t LireShortInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireSmallInt(int16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  int16_t LireSmallInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireLongInt(int32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  int32_t LireLongInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireInt64(int64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  int64_t LireInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireByte(uint8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  uint8_t LireByte(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireWord(uint16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  uint16_t LireWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireLongWord(uint32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  uint32_t LireLongWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireUInt64(uint64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  uint64_t LireUInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  // A Single travels as the Double of the same value (15 digits).
  void EcrireSingle(float AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  float LireSingle(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireDouble(double AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  double LireDouble(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  // "0" for the zero date; otherwise "YYYY-MM-DDThh:mm:ss.zzz" followed by
  // "Z" for a UTC value, or for a local one by the local zone's offset at
  // that date ("+01:00"; "Z" where it is zero). Reading takes "Z", an
  // offset, or no zone (the time as it stands), and answers UTC when AUtc,
  // local time otherwise.
  void EcrireDateTime(TDateTime AValeur, bool AUtc, TOptionsFormateur AOptions = 0,
                      const TTypeInfo* AInfo = nullptr) override;
  TDateTime LireDateTime(bool AUtc, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireChar(char16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  char16_t LireChar(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireString(StringView AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  String LireString(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireGUID(const TGUID& AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  TGUID LireGUID(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireBytes(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions = 0,
                   const TTypeInfo* AInfo = nullptr) override;
  std::vector<uint8_t> LireBytes(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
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
  // The next token, read by LireTexte.
  String JetonSuivant();

 private:
  // The next token as an integer of [AMin, AMax]; "Débordement d'entier"
  // outside it.
  int64_t LireEntier(int64_t AMin, int64_t AMax);
  uint64_t LireNaturel(uint64_t AMax);

  String FEntete;
  TFormatSettings FFormatSettings;
};

}  // namespace ql
