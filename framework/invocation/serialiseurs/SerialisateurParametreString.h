// Text values (a String object at the value's address).
#pragma once

#include "framework/invocation/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TConteneurParametreString : public TConteneurParametre {
 public:
  explicit TConteneurParametreString(StringView ANom);

  String FValeur;
};

class TSerialisateurParametreString : public TSerialisateurParametre {
  QL_CLASSE(TSerialisateurParametreString, TSerialisateurParametre)

 public:
  using TSerialisateurParametre::TSerialisateurParametre;

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return sizeof(String); }
  int32_t Alignement() override { return alignof(String); }
  bool EstGere() override { return true; }
};

}  // namespace ql
