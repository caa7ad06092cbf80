#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"

#include <functional>
#include <memory>
#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/journaux/I_JournalException.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"

namespace ql {

// The watcher's subscriber to the base interlocutor's events: it hears only
// of the removal of an image identifier (a connected process gone). On the
// main thread it hands it to the watcher at once; from another thread it
// posts it to the main loop. Either way through work bound to the watcher's
// token, so that nothing reaches a watcher that is gone.
class TSurveillanceLancementServeursUTI::TAbonne : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonne(TSurveillanceLancementServeursUTI& ASurveillance)
      : FDeconnexion(ASurveillance.FJeton.Lier([surveillance = &ASurveillance](const TGUID& AIdentifiant) {
          surveillance->MettreAJourEtatSurDeconnexion(AIdentifiant);
        })) {}

  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    if (TBouclePrincipale::EstThreadPrincipal()) {
      FDeconnexion(AIdentifiant);
      return;
    }
    TBouclePrincipale::Poster([deconnexion = FDeconnexion, AIdentifiant] { deconnexion(AIdentifiant); });
  }

 private:
  // Set once at construction, then only copied: safe to copy from any thread.
  const std::function<void(const TGUID&)> FDeconnexion;
};

TSurveillanceLancementServeursUTI* TSurveillanceLancementServeursUTI::Creer(TBaseXiUTI& ABase,
                                                                           IPtr<IJournalException> AJournalException) {
  std::unique_ptr<TSurveillanceLancementServeursUTI> surveillance(
      new TSurveillanceLancementServeursUTI(ABase, std::move(AJournalException)));
  ABase.EnregistrerObjet<TSurveillanceLancementServeursUTI>(surveillance.get(), true);
  return surveillance.release();  // the base's objects own it now
}

TSurveillanceLancementServeursUTI* TSurveillanceLancementServeursUTI::De(const TBaseXi& ABase) {
  TSurveillanceLancementServeursUTI* surveillance = nullptr;
  return ABase.GetObjetsParClasse().TryGet(surveillance) ? surveillance : nullptr;
}

TSurveillanceLancementServeursUTI::TSurveillanceLancementServeursUTI(TBaseXiUTI& ABase,
                                                                     IPtr<IJournalException> AJournalException)
    : FBaseXiUTI(ABase), FJournalException(std::move(AJournalException)) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A base without an interlocutor has no process to lose.
  if (const IPtr<IInterlocuteur>& interlocuteur = ABase.GetFournisseurServices()) {
    TInterlocuteur& routeur = InterlocuteurRouteur(interlocuteur);
    FAbonne = ql::Creer<TAbonne>(*this);
    routeur.GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
    FInterlocuteur = interlocuteur;
  }
}

TSurveillanceLancementServeursUTI::~TSurveillanceLancementServeursUTI() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJeton.Revoquer();
  if (FInterlocuteur) InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->RetirerAbonne(IPtr<IInterface>(FAbonne));
}

String TSurveillanceLancementServeursUTI::CleServeur(bool AServeurDonnees, const String& AGuidServeur) {
  return Format(u"%d-%s", AServeurDonnees ? 1 : 0, AGuidServeur);
}

void TSurveillanceLancementServeursUTI::NotifierLancementServeur(bool AServeurDonnees, const String& AGuidServeur,
                                                                 const TGUID& AIdInterlocuteurLogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String cle = CleServeur(AServeurDonnees, AGuidServeur);
  TGUID titulaire{};
  if (FInfosParGuidServeur.TryGetValue(cle, titulaire)) {
    if (titulaire != AIdInterlocuteurLogin)
      throw Exception(ChargerChaineRessource(SurveillanceLancementServeursUTI_RS_PublicationEnCoursUtilisation));
    return;
  }
  // Both additions or neither: an interlocutor that already holds another
  // server is refused by the first, before the second changes anything.
  FInfosParIdInterlocuteur.Add(AIdInterlocuteurLogin, TypeInfosServeurUTI{AGuidServeur, AServeurDonnees});
  try {
    FInfosParGuidServeur.Add(cle, AIdInterlocuteurLogin);
  } catch (...) {
    static_cast<void>(FInfosParIdInterlocuteur.Remove(AIdInterlocuteurLogin));  // it was just added
    throw;
  }
}

void TSurveillanceLancementServeursUTI::MettreAJourEtatSurDeconnexion(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    TypeInfosServeurUTI infos;
    if (!FInfosParIdInterlocuteur.TryGetValue(AIdentifiant, infos)) return;
    static_cast<void>(FInfosParGuidServeur.Remove(CleServeur(infos.EstServeurDonnees, infos.Guid)));
    static_cast<void>(FInfosParIdInterlocuteur.Remove(AIdentifiant));  // found just above
    ArreterServeur(infos);
  } catch (const Exception& e) {
    if (FJournalException) FJournalException->JournaliserException(e, kContexteMettreAJourEtatSurDeconnexion);
  }
}

void TSurveillanceLancementServeursUTI::ArreterServeur(const TypeInfosServeurUTI& AInfos) {
  const auto lance = [](TypeEtatServeur AEtat) { return AEtat == ES_Lance || AEtat == ES_EnService; };
  if (AInfos.EstServeurDonnees) {
    const TXiServeurDonnees& table = *FBaseXiUTI.GetTable<TXiServeurDonnees>();
    const uint32_t numero = table.ChercherNumeroParGUID(AInfos.Guid);
    const TypeServeurDonnees* serveur = numero != 0 ? table.Contenu(numero) : nullptr;
    if (serveur != nullptr && lance(serveur->Etat))
      GetServiceBaseUTI<IServiceEtatServeurDonnees>(FBaseXiUTI)->ServeurDonneesArrete(numero, IDENT_CONNEXION_CONTROLEUR);
    return;
  }
  const TXiServeurSecondaire& table = *FBaseXiUTI.GetTable<TXiServeurSecondaire>();
  const uint32_t numero = table.ChercherNumeroParGUID(AInfos.Guid);
  const TypeServeurSecondaire* serveur = numero != 0 ? table.Contenu(numero) : nullptr;
  if (serveur != nullptr && lance(serveur->Etat))
    GetServiceBaseUTI<IServiceEtatServeurSecondaire>(FBaseXiUTI)
        ->ServeurSecondaireArrete(numero, IDENT_CONNEXION_CONTROLEUR);
}

}  // namespace ql
