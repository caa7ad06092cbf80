// Test helper: an interlocutor double that writes what is asked of it into
// a journal shared by several doubles ("A active", "A relie B", "A delie B",
// "A contexte", "A sans contexte", "A abonne B", "A desabonne B"), with
// roles, a list of connected interlocutors, services and a notification
// manager set by the test. It is active, so that linking reaches it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

using TJournalInterlocuteurs = std::vector<std::string>;

class TInterlocuteurEnregistreur : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurEnregistreur, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurEnregistreur(std::string ANom, uint32_t ARoles, std::shared_ptr<TJournalInterlocuteurs> AJournal)
      : TInterlocuteurSansRoutage(true), Nom(std::move(ANom)), Journal(std::move(AJournal)) {
    SetRoles(ARoles);
  }

  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return &Services; }

  bool EstActif() override { return true; }
  void Activer(bool AActif) override { Noter(AActif ? "active" : "desactive"); }
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override { return Connectes; }
  TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&, bool) override {
    return {TypeInfoInterlocuteurConnecte::Create(GetIdentifiant(), this, TGUID{}, {}, false)};
  }
  void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe, const TableauInfosInterlocuteursConnectes&,
                                           bool) override {
    Noter("relie " + NomDe(ADe));
  }
  void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                             const TableauInfosInterlocuteursConnectes&) override {
    Noter("delie " + NomDe(ADe));
  }
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override {
    TInterlocuteurSansRoutage::SetContexteSerialisation(AContexte);
    Noter(AContexte ? "contexte" : "sans contexte");
  }
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return &Notifications; }
  void AbonnerProxies(const IPtr<IInterlocuteur>& AAutre) override { Noter("abonne " + NomDe(AAutre)); }
  void DesabonnerProxies(const IPtr<IInterlocuteur>& AAutre) override { Noter("desabonne " + NomDe(AAutre)); }

  // Registers AService as the service of the invocable interface I.
  template <class I>
  void OffrirService(const IPtr<IInterface>& AService) {
    IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), kTousTypesClients, false);
    proxy->SetService(AService);
    Services.AjouterProxy(proxy);
  }

  std::string Nom;
  std::shared_ptr<TJournalInterlocuteurs> Journal;
  std::vector<IPtr<IInterlocuteur>> Connectes;
  TListeProxiesServicesInvocables Services;
  TGestionnaireInvocateursMultiplesCS Notifications;

 private:
  void Noter(const std::string& AQuoi) { Journal->push_back(Nom + " " + AQuoi); }
  static std::string NomDe(const IPtr<IInterlocuteur>& AInterlocuteur) {
    auto* enregistreur = dynamic_cast<TInterlocuteurEnregistreur*>(AInterlocuteur.Get());
    return enregistreur ? enregistreur->Nom : "?";
  }
};

}  // namespace ql
