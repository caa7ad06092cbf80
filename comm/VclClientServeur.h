// What the TCP server and client communicants share: the endpoint they own,
// switching it on and off with the subscriber's notifications, sending a
// message on a connection, closing one, and turning the endpoint's events
// into the subscriber's notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/CommuniquantReseau.h"
#include "comm/VclCommTcp.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(VclClientServeur_RS_EnvoiImpossibleInactif,
                  u"L'envoi de données est impossible car le module de communication est inactif.")
QL_RESOURCESTRING(VclClientServeur_RS_DesactiveDurantEnvoi,
                  u"Le module de communication est a été désactivé pendant l'envoi des données.")
QL_RESOURCESTRING(VclClientServeur_RS_CanalOuvertFermeAussitot,
                  u"Le canal de communication a été ouvert et fermé aussitôt.")

class TQLClientServeur : public TImplemente<TObjetInterfacable, ICommuniquantReseau> {
 public:
  TQLClientServeur(IPtr<IInformationApplication> AInformation, std::unique_ptr<TCommunicationTcp> ACommunication);
  ~TQLClientServeur() override;

  bool EstActif() override;
  void SetActif(bool AValeur) override;
  IPtr<IAbonneCommunication> GetAbonne() override { return FAbonne; }
  void SetAbonne(IPtr<IAbonneCommunication> AAbonne) override;
  void EnvoyerDonnees(int32_t AIdent, const std::vector<uint8_t>& ADonnees, int32_t AIdEchange) override;
  void FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) override;

  virtual bool EstClient() { return false; }
  virtual void Activer();
  virtual void Desactiver();
  uint8_t Role() const { return FRole; }
  TCommunicationTcp& Communication() { return *FCommunication; }

 protected:
  // Binds the endpoint's events to this object.
  virtual void LierEvenements();
  virtual void SurConnexion(TCommunicationTcp&, TypeIdentConnexion, TypeIdentConnexion) {}
  virtual void SurDeconnexion(TypeIdentConnexion AIdent);
  virtual void SurCommunicationPrete(TypeIdentConnexion, TypeIdentConnexion, int32_t, int32_t) {}
  virtual bool GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                std::vector<uint8_t>& ADonnees);
  // True when AException supports IArretCommunicationNecessaire: the
  // communicant must switch off.
  static bool ExigeArretCommunication(const std::exception& AException);

  std::unique_ptr<TCommunicationTcp> FCommunication;
  uint8_t FRole = 0;
  IPtr<IAbonneCommunication> FAbonne;
  IPtr<IInformationApplication> FInformation;
};

}  // namespace ql
