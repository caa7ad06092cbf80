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
#include "framework/base/Encodage.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/I_BinaryFormatter.h"
#include "platform/base/EnLigne.h"

namespace ql {

QL_RESOURCESTRING(BinaryFormatter_RS_TableauSansTypeInfo_S,
                  u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution")

class TBinaryFormatter : public TImplemente<TCustomFormateur, IBinaryFormatter> {
  QL_CLASSE(TBinaryFormatter, TCustomFormateur)

 public:
  // Over a memory stream, fixed-size values and UTF-8 texts are written and
  // read in place in its block. See TCustomFormateur for the rest.
  TBinaryFormatter(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux,
                   bool ALibererALaDerniereReference = true);

  // Enumerations as 4-byte ordinals, sets as their raw bytes and dynamic
  // arrays as a count and their elements, unless options bit 1 asks for
  // names; the rest as the base walks it.
  void EcrireValeur(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void LireValeur(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;

  void EcrireBuffer(const void* AAdresse, int64_t ATaille) override;
  void LireBuffer(void* AAdresse, int64_t ATaille) override;
  // Texts are read in place only while the encoding is UTF-8.
  void SetEncodage(const TEncoding* AEncodage) override;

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
  // Fixed-size values as their memory (a boolean one byte, 0 or 1; a
  // date-time its 8 bytes whatever its zone; a GUID its 16 bytes in the
  // class library's order). Strings as the bytes of their encoding. Over a
  // memory stream the typed front writes and reads all but GUIDs in place
  // without calling these: a subclass that overrides them calls
  // ScalairesParLeNoyau in its constructor.
  void EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                      const TTypeInfo* AInfo) override;
  void LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur AOptions,
                    const TTypeInfo* AInfo) override;
  void EcrireChaine(StringView AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  String LireChaine(TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void LireChaineDans(String& ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void EcrireTableauOctets(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions,
                           const TTypeInfo* AInfo) override;
  std::vector<uint8_t> LireTableauOctets(TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;

  // Every fixed-size value goes through EcrireScalaire / LireScalaire, and
  // every text through the core.
  void ScalairesParLeNoyau() {
    FScalairesEnPlace = SansScalairesEnPlace();
    FToutParLeNoyau = true;
    SuivreTextesEnPlace();
  }
  // Points the formatter at another stream (not owned) with UTF-8 texts, as
  // if made for it (only for a formatter whose scalars may go in place).
  void ChangerFluxBinaire(TStream& AFlux);

  // Each element takes at least ATailleMinElement bytes here.
  void VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement) override;

 private:
  // Raw bytes; a short write or read raises the stream's error.
  void EcrireOctets(const void* AOctets, int64_t ATaille);
  void LireOctets(void* AOctets, int64_t ATaille);
  template <class T>
  void EcrireBrut(T AValeur) {
    EcrireOctets(&AValeur, sizeof(T));
  }
  template <class T>
  T LireBrut() {
    T valeur{};
    LireOctets(&valeur, sizeof(T));
    return valeur;
  }
  const TEncoding& Encodage();
  // The stream when it is a memory stream: raw bytes go in place there.
  TMemoryStream* FMemoire;
  // The memory stream texts are written and read in place in, when the
  // encoding is UTF-8; else nullptr.
  TMemoryStream* MemoireTextes();
  // Points the typed front's in-place texts at MemoireTextes(), unless
  // everything goes through the core.
  void SuivreTextesEnPlace() { FTextesUtf8EnPlace = FToutParLeNoyau ? nullptr : MemoireTextes(); }
  bool FToutParLeNoyau = false;
  void VerifierTypeElements(const TTypeInfo* AInfo);
};

// A binary formatter with UTF-8 texts over AFlux (not owned), carrying the
// serialization context AContexte: how calls and their answers are read and
// written.
IPtr<IBinaryFormatter> CreerFormateurBinaire(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte);

// The same, living in its scope (on the stack, no heap block), the context
// held by the caller not counted: no reference taken on it may outlive it,
// and the context outlives it. A call path keeps one per direction over its
// own stream (Reprendre), or one pointed at each message in turn (Cibler),
// rather than making one per message.
class TFormateurBinaireLocal final : public TBinaryFormatter {
 public:
  TFormateurBinaireLocal(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte);

  // The formatter over AFlux with AContexte (borrowed, as in the
  // constructor), as a new one would be: UTF-8 texts, nothing of its former
  // stream or context kept.
  TFormateurBinaireLocal& Cibler(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte) {
    ChangerFluxBinaire(AFlux);
    EmprunterContexte(AContexte.Get());
    return *this;
  }
  // The formatter over its stream again with AContexte (borrowed), as a new
  // one would be: a formatter kept over one stream from message to message
  // (the stream is refilled or re-pointed by its owner) is not re-pointed.
  // Inline: a remote call takes its level's two formatters again on each
  // side.
  [[QL_EN_LIGNE_OPTIMISE]] TFormateurBinaireLocal& Reprendre(const IPtr<IContexteSerialisation>& AContexte) {
    // Only an encoding changed by the last message's reader or writer sets
    // the formatter up again.
    if (GetEncodage() != TEncoding::UTF8()) [[unlikely]]
      ChangerFluxBinaire(*GetFlux());
    EmprunterContexte(AContexte.Get());
    return *this;
  }
};

}  // namespace ql
