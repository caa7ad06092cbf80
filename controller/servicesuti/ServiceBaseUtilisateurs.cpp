#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "data/netbase/NetBase.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

TServiceBaseUtilisateurs::TServiceBaseUtilisateurs(TListeProxiesServicesInvocables* AListeProxies, TBaseXiUTI* ABase,
                                                   TNetBase* ANetBase)
    : TServiceBaseAvecSession(AListeProxies, ABase), FBaseUTI(ABase), FNetBase(ANetBase) {}

void TServiceBaseUtilisateurs::SignalerBesoinSynchro(TypeGenreOperationSynchroBaseProduit ABesoin) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ql::SignalerBesoinSynchro(*FNetBase, ABesoin);
}

void TServiceBaseUtilisateurs::SignalerBesoins(const TypeFormeOperation& AForme) const {
  for (const TypeGenreOperationSynchroBaseProduit besoin : AForme.Besoins) SignalerBesoinSynchro(besoin);
}

void TServiceBaseUtilisateurs::DeclarerServiceUTI(const IPtr<TInfoServiceInvocable>& ADescription,
                                                  std::initializer_list<TypeParametreNumeroArticle> AParametres) {
  for (const TypeParametreNumeroArticle& parametre : AParametres) {
    bool declare = false;
    for (int32_t i = 0; i < ADescription->NombreMethodes(); ++i) {
      TInfoMethodeServiceInvocable* methode = ADescription->GetMethode(i);
      if (!parametre.Methode.empty() && !MemeTexte(methode->Nom, parametre.Methode)) continue;
      if (methode->ParametreDeChemin(parametre.Chemin) == nullptr) continue;
      methode->DeclarerSerialisateurParametre(parametre.Chemin, Creer<TSerialisateurNumeroArticle>(parametre.Table));
      declare = true;
    }
    if (!declare)
      throw EArgumentException(Format(ServiceBaseUtilisateurs_RS_ParametreNumeroInconnu_S, String(parametre.Chemin)));
  }
  const String nom = ADescription->GetNomService();
  const bool asynchronePossible = nom.size() >= 5 && StringView(nom).substr(nom.size() - 5) == u"Async";
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(ADescription, kTousTypesClients,
                                                                         asynchronePossible));
}

}  // namespace ql
