// Object references (a TObject* at the value's address), owned as the
// release flags say. A new object read from a peer must be of the declared
// class or of a class derived from it.
#pragma once

#include "framework/invocation/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TConteneurParametreObjet : public TConteneurParametre {
 public:
  explicit TConteneurParametreObjet(StringView ANom);

  TObject* FValeur = nullptr;
};

class TSerialisateurParametreObject : public TSerialisateurParametre {
  QL_CLASSE(TSerialisateurParametreObject, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreObject(bool ALibererALaDerniereReference);
  // AClasse: the declared class of the parameter; nil accepts any class.
  explicit TSerialisateurParametreObject(TClasse AClasse);

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return sizeof(TObject*); }
  int32_t Alignement() override { return alignof(TObject*); }

  TClasse ClasseDeclaree() const { return FClasse; }

 private:
  // Known where the serializer was built from the type; a serializer read
  // from a peer does not carry it.
  TClasse FClasse = nullptr;
};

}  // namespace ql
