// What the TCP server and client communicants share: the endpoint they own,
// switching it on and off with the subscriber's notifications, sending a
// message on a connection, closing one, and turning the endpoint's events
// into the subscriber's notifications. An exception stops a communicant only
// when ExigeArretCommunication says so; a server and a client form a relay
// pair with FormerPaireRelais (comm/VclClient.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/tcp/CommuniquantReseau.h"
#include "comm/tcp/VclCommTcp.h"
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
QL_RESOURCESTRING(VclClientServeur_RS_EchecEnvoi_DS, u"Échec de l'envoi de données (%0:d) : %1:s")
QL_RESOURCESTRING(VclClientServeur_RS_EchecReception_DS, u"Échec de la réception de données (%0:d) : %1:s")
QL_RESOURCESTRING(VclClientServeur_RS_EchecConnexion_DS, u"Échec de la connexion (%0:d) : %1:s")
QL_RESOURCESTRING(VclClientServeur_RS_Deconnexion_DS, u"Déconnexion (%0:d) : %1:s")
QL_RESOURCESTRING(VclClientServeur_RS_ErreurCommunicationTcp_DDS, u"Erreur de communication TCP (%0:d, %1:d) : %2:s")

// A socket's failure as the subscriber is told of it.
struct TErreurSocketSignalee {
  String Texte;
  int32_t Gravite = 0;
};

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

  // The text of a socket failure of kind AGenre and code ACode, with the
  // system's message of the code, and its gravity: 1 for a failed send,
  // receive or disconnection, unless the peer aborted or reset the
  // connection (10053, 10054); 0 otherwise.
  static TErreurSocketSignalee DecrireErreurSocket(platform::TGenreErreurSocketTcp AGenre, int32_t ACode);

 protected:
  // Binds the endpoint's events to this object.
  virtual void LierEvenements();
  virtual void SurConnexion(TCommunicationTcp&, TypeIdentConnexion, TypeIdentConnexion) {}
  virtual void SurDeconnexion(TypeIdentConnexion AIdent);
  virtual void SurCommunicationPrete(TypeIdentConnexion, TypeIdentConnexion, int32_t, int32_t) {}
  virtual bool GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                std::vector<uint8_t>& ADonnees);
  // The identifier on the relay partner's side of connection AIdent; 0 when
  // there is none.
  virtual TypeIdentConnexion IdentRelais(TypeIdentConnexion) { return 0; }
  // The endpoint's socket failed on connection AIdent (0 when it has none
  // yet): the subscriber is told, and the code is cleared so that the
  // endpoint raises nothing. The endpoint closes the connection itself.
  void SurErreurSocket(TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre, int32_t& ACode);
  // True when AException supports IArretCommunicationNecessaire: the
  // communicant must switch off.
  static bool ExigeArretCommunication(const std::exception& AException);

  std::unique_ptr<TCommunicationTcp> FCommunication;
  uint8_t FRole = 0;
  IPtr<IAbonneCommunication> FAbonne;
  IPtr<IInformationApplication> FInformation;
};

}  // namespace ql
