/*
 * Turns changes to a table body's articles into commands that a formatter can write and read back.
 * The constructors given article numbers capture the net record or the Idents at once, so later
 * changes to the table do not alter the command. Reading starts with the base command, which must
 * come first because the body found through it supplies the record to fill. Each LireCommande must
 * take its values in the order EcrireCommande puts them.
 */
#include "data/CommandesArticlesNetXi.h"

#include "data/NetXi.h"
#include "data/XiCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/SerialisationGenerique.h"

namespace ql {

TArticleNetXiSerialise::TArticleNetXiSerialise(TNetXi* ANetXi)
    : FNetXi(ANetXi), FEnregistrement(ANetXi->CreerEnregistrementNet()) {}

TArticleNetXiSerialise::TArticleNetXiSerialise(TNetXi* ANetXi, uint32_t ANumero) : TArticleNetXiSerialise(ANetXi) {
  try {
    FNetXi->EnregistrementNetArticle(ANumero, FIdent, FEnregistrement);
  } catch (...) {
    FNetXi->LibererEnregistrementNet(FEnregistrement);
    throw;
  }
}

// The record goes back to the body that created it, so the body must still exist when the article
// is destroyed.
TArticleNetXiSerialise::~TArticleNetXiSerialise() { FNetXi->LibererEnregistrementNet(FEnregistrement); }

void TArticleNetXiSerialise::Ecrire(IFormatter& AFormateur) {
  AFormateur.EcrireCardinal(FIdent);
  FNetXi->EcrireEnregistrementNet(AFormateur, FEnregistrement);
}

// The record is cleared before it is filled, so an article that already held values does not mix
// them with those read.
void TArticleNetXiSerialise::Lire(IFormatter& AFormateur) {
  FIdent = AFormateur.LireCardinal();
  FNetXi->EffacerEnregistrementNet(FEnregistrement);
  FNetXi->LireEnregistrementNet(AFormateur, FEnregistrement);
}

// ---- "MA" ----

TCommandeModificationArticleElementaire::TCommandeModificationArticleElementaire(TNetXi* ANetXi, uint32_t ANumero,
                                                                                 bool ACreation)
    : TCommandeModification(ANetXi, {ACS_EcritureDansFichier, ACS_DiffusionClient}),
      FCreation(ACreation),
      FArticle(std::make_unique<TArticleNetXiSerialise>(ANetXi, ANumero)) {}

TCommandeModificationArticleElementaire::~TCommandeModificationArticleElementaire() = default;

IPtr<IMetaInfo> TCommandeModificationArticleElementaire::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{51FE3DCF-49BA-482C-843B-55AB0950D83A}"), u"MA");
}

void TCommandeModificationArticleElementaire::EcrireCommande(IFormatter& AFormateur) {
  // A command made to be read carries no article until it is read.
  if (!FArticle) throw EArgumentException(ChargerChaineRessource(CommandesArticlesNetXi_RS_SansArticle));
  // The base part goes first: LireCommande needs the item it names before it can create a record.
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireBooleen(FCreation);
  FArticle->Ecrire(AFormateur);
}

namespace {

// The table body a command read back names; EReadError when the item is
// missing or is not a table body, whose record could not be read.
TNetXi* NetXiDeCommandeLue(TCommandeModification& ACommande) {
  // The cast gives null both for a missing item and for one of another type, so a single test
  // covers the two; the message then shows an empty name for the missing one.
  auto* netXi = dynamic_cast<TNetXi*>(ACommande.GetNetDonnee());
  if (netXi == nullptr) {
    throw EReadError(Format(CommandesArticlesNetXi_RS_PasUneTable,
                            ACommande.GetNetDonnee() != nullptr ? ACommande.GetNetDonnee()->GetNom() : String()));
  }
  return netXi;
}

}  // namespace

void TCommandeModificationArticleElementaire::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  TNetXi* netXi = NetXiDeCommandeLue(*this);
  FCreation = AFormateur.LireBooleen();
  FArticle = std::make_unique<TArticleNetXiSerialise>(netXi);
  FArticle->Lire(AFormateur);
}

// ---- "SB" ----

TCommandeSuppressionArticles::TCommandeSuppressionArticles(TNetXi* ANetXi, std::span<const uint32_t> ANumeros)
    : TCommandeModification(ANetXi, {ACS_EcritureDansFichier, ACS_DiffusionClient}) {
  // Numbers become Idents here, in the order given and with duplicates kept: numbers 4 and 7 whose
  // Idents are 120 and 95 give 120, 95.
  FIdents.reserve(ANumeros.size());
  for (const uint32_t numero : ANumeros) FIdents.push_back(ANetXi->GetTable()->GetIdent(numero));
}

IPtr<IMetaInfo> TCommandeSuppressionArticles::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{69DECF60-36C0-41A3-B2EF-A677B394C15C}"), u"SB");
}

void TCommandeSuppressionArticles::EcrireCommande(IFormatter& AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireInteger(static_cast<int32_t>(FIdents.size()));
  for (const uint32_t ident : FIdents) AFormateur.EcrireCardinal(ident);
}

void TCommandeSuppressionArticles::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  // The returned body is not needed; the call is made for its EReadError, raised before any Ident
  // is read.
  NetXiDeCommandeLue(*this);
  // The count must not be negative: the cast to size_t would turn -1 into an enormous reservation.
  const int32_t nombre = AFormateur.LireNombreElements(sizeof(uint32_t));
  FIdents.clear();
  FIdents.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) FIdents.push_back(AFormateur.LireCardinal());
}

namespace {

// The one instance exists for its constructor, which runs during static initialisation, so no
// other code has to call it.
struct TInitialisationCommandesArticlesNetXi {
  TInitialisationCommandesArticlesNetXi() {
    QL_DECLARER_META_INFO_CLASSE(TCommandeModificationArticleElementaire);
    QL_DECLARER_META_INFO_CLASSE(TCommandeSuppressionArticles);
  }
} const InitialisationCommandesArticlesNetXi;

}  // namespace

}  // namespace ql
