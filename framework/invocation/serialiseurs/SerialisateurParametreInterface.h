// Interface references (an IPtr<IInterface> at the value's address). A
// reference read from a peer is only accepted from an object that implements
// the declared interface.
#pragma once

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreInterface
    : public TImplemente<TSerialisateurParametreDe<IPtr<IInterface>>, ISerialisateurParametreInterface> {
  QL_CLASSE(TSerialisateurParametreInterface, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreInterface(bool ALibererALaDerniereReference);
  explicit TSerialisateurParametreInterface(const TGUID& AGuid);

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  bool EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) override;

  TGUID GetGuid() override { return FGuid; }

 protected:
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TGUID FGuid{};
};

}  // namespace ql
