// Static arrays: NombreElements elements laid out in place; no count travels.
#pragma once

#include <cstdint>

#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

namespace ql {

// Both ends must hold the same count for a value to be read back properly, as nothing in the
// value's own bytes on the wire tells it. Size, alignment and management are worked out from the
// element description on each call.
class TSerialisateurParametreTableauTailleFixe
    : public TSerialisateurParametreEnParties<TSerialisateurParametreTableau> {
  QL_CLASSE(TSerialisateurParametreTableauTailleFixe, TSerialisateurParametreTableau)

 public:
  // Leaves the count at 0, to be filled by DeserialiserTout.
  explicit TSerialisateurParametreTableauTailleFixe(bool ALibererALaDerniereReference);
  explicit TSerialisateurParametreTableauTailleFixe(int32_t ANombreElements);

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override;
  int32_t Alignement() override;
  bool EstGere() override;

  int32_t NombreElements() const { return FNombreElements; }

 protected:
  // The parts of the value are its elements.
  int32_t NombreParties() override { return FNombreElements; }
  // Sets ADecalage to the byte offset of element AIndice; the index is not checked against the
  // count.
  TInfoParametreServiceInvocable& Partie(int32_t AIndice, int32_t& ADecalage) override;
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // Set by the constructor taking a count or by DeserialiserTout, and not changed elsewhere.
  int32_t FNombreElements = 0;
};

}  // namespace ql
