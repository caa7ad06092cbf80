#include "controller/baseutilisateurs/NetBaseUTI.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/netbase/NetDonneeNotification.h"

namespace ql {

TNetBaseUTI::TNetBaseUTI(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                         IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
    : TNetBaseTrans(AGenre, std::move(ABase), AInterditPublication, std::move(APersonnalisation),
                    std::move(AInformation)) {
  FInterlocuteurPropre = Creer<TInterlocuteur>(kRolesInterlocuteurBaseUTI);
  SetInterlocuteur(FInterlocuteurPropre);
}

// The bodies outlive this part of the object: it stops following them. The
// base's own interlocutor is held back by what hangs from it: the
// notification proxies declared on it (through their invokers) and the
// serialisation context its first call made (which names it). The base
// created it, so the base closes it, and the interlocutor goes with the base.
TNetBaseUTI::~TNetBaseUTI() {
  SuivreCorps({});
  if (FInterlocuteurPropre) FInterlocuteurPropre->Fermer();
}

void TNetBaseUTI::SuivreCorps(TCorpsTablesFichierUTI ACorps) {
  const auto abonne = TOnDeleteCustomNetDonnee::De<&TNetBaseUTI::SurSuppressionCorps>(this);
  for (TNetXi* corps : FCorps)
    if (corps != nullptr) corps->GetOnDelete()->RetirerAbonne(abonne);
  FCorps = ACorps;
  for (TNetXi* corps : FCorps)
    if (corps != nullptr) corps->GetOnDelete()->AjouterAbonne(abonne);
}

void TNetBaseUTI::SurSuppressionCorps(TCustomNetDonnee* AItem) {
  for (TNetXi*& corps : FCorps)
    if (corps == AItem) corps = nullptr;
}

void TNetBaseUTI::DefinirProduitEtVersion(TNetBaseUTI& ABase, TypeProduitQuorlane AProduit, uint32_t ADernierNumero,
                                          uint32_t AProduitsAcceptes) {
  QL_VERIFIER_SEQUENCE(ABase.FSequence);
  ABase.FVersionAEcrire = TypeVersion::Create({10, 0, 0, ADernierNumero});
  ABase.FProduit = AProduit;
  ABase.FProduitsAcceptes = AProduitsAcceptes;
}

bool TNetBaseUTI::AccepteProduit(int32_t AProduit) const {
  if (AProduit == static_cast<int32_t>(FProduit)) return true;
  return AProduit >= 0 && AProduit <= 31 && (FProduitsAcceptes >> AProduit & 1u) != 0;
}

void TNetBaseUTI::SetGestionnaireServeursDonnees(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FServeursDonnees = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiServeurDonnees), FServeursDonnees);
}

void TNetBaseUTI::SetGestionnaireServeursSecondaires(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FServeursSecondaires = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiServeurSecondaire), FServeursSecondaires);
}

void TNetBaseUTI::SetGestionnaireUtilisateurs(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FUtilisateurs = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiUtilisateur), FUtilisateurs);
}

void TNetBaseUTI::SetGestionnaireGroupes(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGroupes = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiGroupeUtilisateurs), FGroupes);
}

void TNetBaseUTI::SetGestionnaireAffectations(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FAffectations = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiAffectationUtilisateur), FAffectations);
}

void TNetBaseUTI::SetGestionnairePolitiqueSecurite(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FPolitiqueSecurite = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiPolitiqueSecurite), FPolitiqueSecurite);
}

void TNetBaseUTI::EnregistrerGestionnaires() {
  const std::pair<const std::type_info&, const IPtr<IGestionnaireArticlesInitiaux>&> gestionnaires[] = {
      {typeid(TXiServeurDonnees), FServeursDonnees},   {typeid(TXiServeurSecondaire), FServeursSecondaires},
      {typeid(TXiUtilisateur), FUtilisateurs},         {typeid(TXiGroupeUtilisateurs), FGroupes},
      {typeid(TXiAffectationUtilisateur), FAffectations}, {typeid(TXiPolitiqueSecurite), FPolitiqueSecurite},
  };
  for (const auto& [classe, gestionnaire] : gestionnaires)
    if (gestionnaire) GetBase()->DeclarerGestionnaireArticlesInitiaux(classe, gestionnaire);
}

void TNetBaseUTI::InscrireDansFichier(TCustomNetDonnee* AItem) {
  if (auto* fichier = dynamic_cast<TFichierNetBase*>(GetFichier().Get()); fichier != nullptr && AItem != nullptr)
    static_cast<void>(fichier->InscrireNetDonnee(AItem));  // its position is not needed
}

void TNetBaseUTI::CreerNetDonnees() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNetBaseTrans::CreerNetDonnees();
  SuivreCorps({});
  if (TypeVersion::Comparer(GetVersionDonnees(), TypeVersion::Create({kVersionMinBaseUTI})) < 0)
    throw Exception(ChargerChaineRessource(NetBaseUTI_RS_VersionTropAncienne));
  SuivreCorps(InstancierTablesFichierUTI(*this));
  for (TNetXi* corps : FCorps) InscrireDansFichier(corps);
  TObjetPossede<TNetDonneeNotification> notifications = CreerPossede<TNetDonneeNotification>(this, GetBase());
  TCustomNetDonnee* item = notifications.get();
  AjouterNetDonnee(TObjetPossede<TCustomNetDonnee>(std::move(notifications)));
  InscrireDansFichier(item);
  for (const TypeTableFichierUTI table :
       {TFU_ServeurDonnees, TFU_Utilisateur, TFU_GroupeUtilisateurs, TFU_AffectationUtilisateur})
    RemettreInterventionsCorpsUTI(GetCorps(table), FInterventions);
  EnregistrerGestionnaires();
}

int32_t TNetBaseUTI::VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) {
  const int32_t verdict = TNetBaseTrans::VerifierEntete(ACode, AVersionFichier, AErreur);
  return verdict == 0 ? 1 : verdict;
}

void TNetBaseUTI::CopierDepuis(TNetBase& ASource) {
  TNetBaseTrans::CopierDepuis(ASource);
  // A copy is written as its source would be: same version, same product.
  if (const auto* source = dynamic_cast<const TNetBaseUTI*>(&ASource)) {
    FVersionAEcrire = source->FVersionAEcrire;
    FProduit = source->FProduit;
    FProduitsAcceptes = source->FProduitsAcceptes;
  }
}

void TNetBaseUTI::ApresLecture() {
  TNetBaseTrans::ApresLecture();
  if (FInterventions) FInterventions->SurBaseOuverte(GetVersionFichierLu());
}

void TNetBaseUTI::EcrireEtatsServeurs(IFormatter& AFormateur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeTableFichierUTI table : {TFU_ServeurDonnees, TFU_ServeurSecondaire}) {
    if (auto* serveurs = dynamic_cast<TNetCorpsServeursBU*>(GetCorps(table))) serveurs->EcrireEtatsServeurs(AFormateur);
  }
}

void TNetBaseUTI::LireEtatsServeurs(IFormatter& AFormateur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeTableFichierUTI table : {TFU_ServeurDonnees, TFU_ServeurSecondaire}) {
    if (auto* serveurs = dynamic_cast<TNetCorpsServeursBU*>(GetCorps(table))) serveurs->LireEtatsServeurs(AFormateur);
  }
}

}  // namespace ql
