// An interlocutor without routing table: a direct connection (the in-process
// loopback) or a test's double. It reaches nobody beyond its peer, so it is
// never active, gives and takes no routing records, has no route, and
// refuses to route a message or to switch a route to enciphered. Subclasses
// supply the connection's own parts (responses, callbacks, annex data,
// services).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(InterlocuteurSansRoutage_RS_PasDeTableDeRoutage, u"L'interlocuteur n'a pas de table de routage.")

class TInterlocuteurSansRoutage : public TImplemente<TObjetInterfacable, IInterlocuteur, IIntermediaire> {
  QL_CLASSE(TInterlocuteurSansRoutage, TObjetInterfacable)

 public:
  // A new identifier; no roles.
  explicit TInterlocuteurSansRoutage(bool ALibererALaDerniereReference);

  IPtr<IRefJsonObject> GetInfoProtection() override { return nullptr; }
  // Raises Exception: nothing is routed through it.
  void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override;

  TGUID GetIdentifiant() override { return FIdentifiant; }
  TGUID GetIdentifiantDistant() override { return FIdentifiant; }
  uint32_t GetRoles() override { return FRoles; }
  void SetRoles(uint32_t ARoles) { FRoles = ARoles; }
  bool EstActif() override { return false; }
  void Activer(bool) override {}
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override { return {}; }
  TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&, bool) override {
    return {};
  }
  void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&, const TableauInfosInterlocuteursConnectes&,
                                           bool) override {}
  void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&,
                                             const TableauInfosInterlocuteursConnectes&) override {}
  std::vector<TypeInfoEtapeItineraire> GetItineraire(const TGUID&) override { return {}; }
  // Raises Exception: there is no route to switch.
  void ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                          const std::vector<uint8_t>& ACle) override;

  // The context given (nil until one is).
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexteDonne; }
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override { FContexteDonne = AContexte; }

  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return nullptr; }
  void AbonnerProxies(const IPtr<IInterlocuteur>&) override {}
  void DesabonnerProxies(const IPtr<IInterlocuteur>&) override {}
  void ViderNotificationsCSEnAttente() override {}

  // The caller a subclass or a test says is being served (null by default).
  TGUID GetIdAppelant() const override { return FIdAppelant; }
  void SetIdAppelant(const TGUID& AId) { FIdAppelant = AId; }
  // It has no images: a notification through it reaches nobody.
  std::vector<TGUID> IdentifiantsImages() const override { return {}; }
  // A targeted notification only to the target, when one is set; nobody
  // else is asked.
  bool AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) override;
  TGUID GetIdCibleNotification() const override { return FIdCibleNotification; }
  void SetIdCibleNotification(const TGUID& AId) override { FIdCibleNotification = AId; }
  // Written by GetGestionDonneesAnnexes in the context given.
  std::vector<uint8_t> SerialiserDonneesAnnexes(uint32_t AAutorisations) override;

 private:
  TGUID FIdentifiant;
  uint32_t FRoles = 0;
  IPtr<IContexteSerialisation> FContexteDonne;
  TGUID FIdAppelant{};
  TGUID FIdCibleNotification{};
};

}  // namespace ql
