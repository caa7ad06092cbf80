// An AES cipher that is also a serializable object, for the holders that
// keep their ciphers among their serialized members (the secret managers of
// a base's key slots). It keeps its key and IV only in the obfuscated form
// of framework/texte/Type_ValeursOffusquees.h, and passes every IChiffreur
// operation to the AES-CBC cipher it makes of them (CreerChiffreurAES).
//
// Serialized form: the obfuscated key block, then the obfuscated IV block
// (each inside a section, which the binary form ignores); reading rebuilds
// the cipher from them. The trace form writes neither.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

class TChiffreurAESSerialisable : public TImplemente<TObjetSerialisable, IChiffreur> {
  QL_CLASSE(TChiffreurAESSerialisable, TObjetSerialisable)

 public:
  // Without key: the form deserialization makes. Its operations raise
  // "Erreur de déssoffuscation." until it is read.
  explicit TChiffreurAESSerialisable(bool ALibererALaDerniereReference);
  // AES with ACle (16, 24 or 32 bytes) and AIv (16 bytes, or empty for the
  // zero IV); raises as CreerChiffreurAES for other lengths.
  TChiffreurAESSerialisable(const std::vector<uint8_t>& ACle, const std::vector<uint8_t>& AIv);

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair) override;
  bool PermetDechiffrement() override;
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;
  [[nodiscard]] bool EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) override;
  std::vector<uint8_t> DechiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre) override;
  bool EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;
  bool VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Reads the two blocks and rebuilds the cipher; a damaged or empty block
  // raises "Erreur de déssoffuscation.", the object unchanged.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The working cipher; raises "Erreur de déssoffuscation." while there is
  // none.
  IChiffreur& Chiffreur();
  // The cipher of the two blocks; raises for a damaged or empty block.
  static IPtr<IChiffreur> ChiffreurDesBlocs(const std::vector<uint8_t>& ACleOffusquee,
                                            const std::vector<uint8_t>& AIvOffusque);

  std::vector<uint8_t> FCleOffusquee;
  std::vector<uint8_t> FIvOffusque;
  IPtr<IChiffreur> FChiffreur;
};

}  // namespace ql
