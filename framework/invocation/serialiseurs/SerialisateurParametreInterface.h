// Interface references (an IPtr<IInterface> at the value's address). A
// reference read from a peer is only accepted from an object that implements
// the declared interface.
#pragma once

#include "framework/invocation/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TConteneurParametreInterface : public TConteneurParametre {
 public:
  explicit TConteneurParametreInterface(StringView ANom);

  IPtr<IInterface> FValeur;
};

class TSerialisateurParametreInterface
    : public TImplemente<TSerialisateurParametre, ISerialisateurParametreInterface> {
  QL_CLASSE(TSerialisateurParametreInterface, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreInterface(bool ALibererALaDerniereReference);
  explicit TSerialisateurParametreInterface(const TGUID& AGuid);

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return sizeof(IPtr<IInterface>); }
  int32_t Alignement() override { return alignof(IPtr<IInterface>); }
  bool EstGere() override { return true; }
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
