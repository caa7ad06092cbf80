// Static arrays: NombreElements elements laid out in place; no count travels.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

namespace ql {

// Holds the Taille bytes of the array.
class TConteneurParametreTableauTailleFixe : public TConteneurParametre {
 public:
  TConteneurParametreTableauTailleFixe(StringView ANom, int32_t ATaille);

  std::vector<uint8_t> FValeur;
};

class TSerialisateurParametreTableauTailleFixe : public TSerialisateurParametreTableau {
  QL_CLASSE(TSerialisateurParametreTableauTailleFixe, TSerialisateurParametreTableau)

 public:
  explicit TSerialisateurParametreTableauTailleFixe(bool ALibererALaDerniereReference);
  explicit TSerialisateurParametreTableauTailleFixe(int32_t ANombreElements);

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override;
  int32_t Alignement() override;
  bool EstGere() override;

  int32_t NombreElements() const { return FNombreElements; }

 protected:
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  int32_t FNombreElements = 0;
};

}  // namespace ql
