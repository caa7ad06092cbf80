// Correctors of articles whose reference is broken, which the verification
// of a base after loading applies when asked to correct. A corrector is
// declared for one reference field of one table; the only correction of the
// system deletes the article.
//
//   IPtr<TCorrecteurSuppression> correcteur = Creer<TCorrecteurSuppression>(u"NumeroEmail");
//   if (correcteur->Initialiser(base, table)) rapport = correcteur->Corriger(numero)->GetTexte();
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(CorrecteurArticle_RS_SuppressionEffectuee, u"Suppression article effectuée")
QL_RESOURCESTRING(CorrecteurArticle_RS_SuppressionImpossible, u"Suppression article impossible (%s)")

class TBaseXi;
class TInfoChamp;
class TXiClientServeur_;

struct ICorrecteurArticle : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F2B8D41-A3C7-4E95-B018-7D4E2C9A5F36}");

  // The field corrected; none before a successful Initialiser.
  virtual const TInfoChamp* GetChamp() = 0;
  // Keeps the base and the table; true when the field is (already) resolved
  // and is a Cardinal.
  virtual bool Initialiser(TBaseXi* ABaseXi, TXiClientServeur_* ATable) = 0;
  // Repairs article ANumeroArticle: a result whose text says what was done;
  // none when nothing was.
  [[nodiscard]] virtual IPtr<IErreur> Corriger(uint32_t ANumeroArticle) = 0;
};

// The corrector that does nothing.
class TCorrecteurArticle : public TImplemente<TObjetInterfacable, ICorrecteurArticle> {
  QL_CLASSE(TCorrecteurArticle, TObjetInterfacable)

 public:
  explicit TCorrecteurArticle(String ANomChamp) : TImplemente(true), FNomChamp(std::move(ANomChamp)) {}

  const TInfoChamp* GetChamp() override { return FChamp; }
  bool Initialiser(TBaseXi* ABaseXi, TXiClientServeur_* ATable) override;
  [[nodiscard]] IPtr<IErreur> Corriger(uint32_t) override { return nullptr; }

  TBaseXi* GetBaseXi() const { return FBaseXi; }
  TXiClientServeur_* GetTable() const { return FTable; }
  const String& GetNomChamp() const { return FNomChamp; }

 private:
  TBaseXi* FBaseXi = nullptr;
  TXiClientServeur_* FTable = nullptr;
  const TInfoChamp* FChamp = nullptr;
  String FNomChamp;
};

// Deletes the article: "Suppression article effectuée", or, when the table
// refuses, "Suppression article impossible (<the refusal's message>)".
class TCorrecteurSuppression : public TCorrecteurArticle {
  QL_CLASSE(TCorrecteurSuppression, TCorrecteurArticle)

 public:
  using TCorrecteurArticle::TCorrecteurArticle;

  [[nodiscard]] IPtr<IErreur> Corriger(uint32_t ANumeroArticle) override;
};

}  // namespace ql
