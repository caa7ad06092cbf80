// Test helper for the verifiers of a base: a base of two tables, groups and
// measures, each measure designating a group (NumeroGroupe), and article
// units whose checks and corrections the tests script and count.
//
// A measure is wrong while its Valeur is negative. Articles with a broken
// reference are added through TCustomXi::AjouterArticle, which checks nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/bases/BaseXi.h"
#include "data/tables/XiCS.h"
#include "data/verification/VerificationArticle.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql::tests {

struct TGroupeVerif {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TGroupeVerif, Ident, Valeur)

struct TMesureVerif {
  uint32_t Ident = 0;
  uint32_t NumeroGroupe = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TMesureVerif, Ident, NumeroGroupe, Valeur)

class TXiGroupeVerif : public TXiClientServeur<TGroupeVerif> {
  QL_CLASSE(TXiGroupeVerif, TXiClientServeur_)
};

class TXiMesureVerif : public TXiClientServeur<TMesureVerif> {
  QL_CLASSE(TXiMesureVerif, TXiClientServeur_)

 public:
  TXiGroupeVerif* Groupes = nullptr;
  void DeclarerReferencements() override { DeclarerReferencementSimple(u"NumeroGroupe", Groupes, true); }

  // A measure whose group does not exist, added without any check.
  uint32_t AjouterSansControle(const TMesureVerif& AMesure) { return TCustomXi::AjouterArticle(&AMesure); }
  void SetValeur(uint32_t ANumero, int32_t AValeur) {
    TMesureVerif mesure = GetArticle(ANumero);
    mesure.Valeur = AValeur;
    RemplacerArticle(ANumero, &mesure);
  }
};

class TBaseVerif : public TBaseXi {
  QL_CLASSE(TBaseVerif, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  TXiGroupeVerif* Groupes() const { return GetTable<TXiGroupeVerif>(); }
  TXiMesureVerif* Mesures() const { return GetTable<TXiMesureVerif>(); }

 protected:
  void CreerTables() override {
    IPtr<TXiGroupeVerif> groupes = Creer<TXiGroupeVerif>();
    IPtr<TXiMesureVerif> mesures = Creer<TXiMesureVerif>();
    mesures->Groupes = groupes.Get();
    AjouterTable(groupes);
    AjouterTable(mesures);
  }
};

inline std::unique_ptr<TBaseVerif> CreerBaseVerif() { return CreerBaseXi<TBaseVerif>(0); }

// An article unit over the measures: the check fails while Valeur is
// negative ("Valeur négative <n>", n the checks so far); the correction runs
// ACorrection when given (it may raise or delete), else keeps the base
// class's. Both count their calls.
class TUniteMesure : public TVerificationArticle {
  QL_CLASSE(TUniteMesure, TVerificationArticle)

 public:
  using TCorrection = std::function<IPtr<IResultat>(uint32_t, TOptionsVerificationArticle&)>;
  explicit TUniteMesure(TCorrection ACorrection = nullptr) : FCorrection(std::move(ACorrection)) {}

  IPtr<IResultat> Verifier(uint32_t ANumero, TOptionsVerificationArticle&) override {
    ++NbVerifications;
    if (AvantVerification) AvantVerification();
    if (LeverSurVerification) throw Exception(u"test cassé");
    const auto* mesures = static_cast<const TXiMesureVerif*>(GetXiObj());
    return GenerationErreurStandard(Format(u"Valeur négative %d", NbVerifications),
                                    mesures->Contenu(ANumero)->Valeur < 0 ? ANumero : 0);
  }
  IPtr<IResultat> Corriger(uint32_t ANumero, TOptionsVerificationArticle& AOptions) override {
    ++NbCorrections;
    return FCorrection ? FCorrection(ANumero, AOptions) : TVerificationArticle::Corriger(ANumero, AOptions);
  }

  int32_t NbVerifications = 0;
  int32_t NbCorrections = 0;
  bool LeverSurVerification = false;
  // Run at each check (a test's clock moves forward there).
  std::function<void()> AvantVerification;

 private:
  TCorrection FCorrection;
};

// The correction that leaves the article as it is and asks to go on.
inline TUniteMesure::TCorrection CorrectionSansEffet() {
  return [](uint32_t, TOptionsVerificationArticle&) -> IPtr<IResultat> { return nullptr; };
}

}  // namespace ql::tests
