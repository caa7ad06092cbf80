// Object references (a TObject* at the value's address), owned as the
// release flags say. A new object read from a peer must be of the declared
// class or of a class derived from it.
#pragma once

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreObject : public TSerialisateurParametreDe<TObject*> {
  QL_CLASSE(TSerialisateurParametreObject, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreObject(bool ALibererALaDerniereReference);
  // AClasse: the declared class of the parameter; nil accepts any class.
  explicit TSerialisateurParametreObject(TClasse AClasse);

  // With ALiberer, the object the destination held is freed.
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

  TClasse ClasseDeclaree() const { return FClasse; }

 private:
  // Known where the serializer was built from the type; a serializer read
  // from a peer does not carry it.
  TClasse FClasse = nullptr;
};

}  // namespace ql
