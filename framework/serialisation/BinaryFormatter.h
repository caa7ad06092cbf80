// The compact binary formatter of every exchange between programs of the
// system: remote-call payloads, database blocks, stored secrets, archives.
//
// A value is only its bytes, little-endian, with no tag, name, padding or
// version: the reader performs exactly the reads that mirror the writer's
// writes. Strings are a 4-byte byte count and the text in the formatter's
// encoding (UTF-8 for every caller); sections leave no trace; an object is
// its class's metadata name ("NIL" for none) followed by what it writes.
//
//   IPtr<IBinaryFormatter> f = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
//   f->EcrireString(u"abc");  // 03 00 00 00 61 62 63
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/I_BinaryFormatter.h"

namespace ql {

QL_RESOURCESTRING(BinaryFormatter_RS_TableauSansTypeInfo_S,
                  u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution")

class TBinaryFormatter : public TImplemente<TCustomFormateur, IBinaryFormatter> {
  QL_CLASSE(TBinaryFormatter, TCustomFormateur)

 public:
  using TImplemente::TImplemente;

  // Enumerations as 4-byte ordinals, sets as their raw bytes and dynamic
  // arrays as a count and their elements, unless options bit 1 asks for
  // names; the rest as the base walks it.
  void EcrireValeur(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void LireValeur(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;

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
  void EcrireSingle(float AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  float LireSingle(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  void EcrireDouble(double AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  double LireDouble(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) override;
  // The UTC flag is ignored: the value's 8 bytes as they are.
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
  void LireBuffer(void* AAdresse, int64_t ATaille) override;

  // Sections mean nothing in the binary form.
  void EcrireDebutSection(StringView) override {}
  void LireDebutSection(StringView) override {}
  void EcrireFinSection() override {}
  void LireFinSection() override {}

  void EcrireFlux(TStream& ASource) override;
  void LireFlux(TStream& ACible) override;
  bool LireOctetsAttendus(const std::vector<uint8_t>& AOctets) override;
  bool LireStringAttendue(StringView ATexte) override;
  bool LireIntegerAttendu(int32_t AValeur) override;

 protected:
  // Each element takes at least ATailleMinElement bytes here.
  void VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement) override;

 private:
  // Raw bytes; a short write or read raises the stream's error.
  void EcrireOctets(const void* AOctets, int64_t ATaille);
  void LireOctets(void* AOctets, int64_t ATaille);
  template <class T>
  void EcrireScalaire(T AValeur) {
    EcrireOctets(&AValeur, sizeof(T));
  }
  template <class T>
  T LireScalaire() {
    T valeur{};
    LireOctets(&valeur, sizeof(T));
    return valeur;
  }
  const TEncoding& Encodage();
  void VerifierTypeElements(const TTypeInfo* AInfo);
};

// A binary formatter with UTF-8 texts over AFlux (not owned), carrying the
// serialization context AContexte: how calls and their answers are read and
// written.
IPtr<IBinaryFormatter> CreerFormateurBinaire(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte);

}  // namespace ql
