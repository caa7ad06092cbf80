// The client flavour of the TCP channel endpoint: it connects to a server
// and keeps one direct connection, waits for the identifier the server gives
// it, then sends its host record; channel frames arriving on its socket are
// handed to its subscriber as the attach-point channel.
//
// Everything runs on the main thread, which the public operations check: the
// connection is made without waiting and reported on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/tcp/VclCommTcp.h"

namespace ql {

QL_RESOURCESTRING(CommunicationTcpClient_RS_TailleErroneeIdent,
                  u"Taille erronée %d pour ordre CM_ENVOYER_IDENT_CONNEXION")

class TCommunicationTcpClient : public TCommunicationTcp {
 public:
  using TSurAffectationIdentConnexion = std::function<void(TypeIdentConnexion AIdentLocal, TypeIdentConnexion AIdent)>;
  using TRemplirHostClient =
      std::function<void(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent, TEnvoiHostClient& AHost)>;
  using TSurReceptionHostServeur = std::function<bool(
      TypeIdentConnexion AIdent, const platform::TAdresseSocket& AAdresse, const TEnvoiHostServeurMinimal& AHost)>;

  TCommunicationTcpClient();
  ~TCommunicationTcpClient() override;

  // The identifier when not 0, else the one the server gave this connection.
  TypeIdentConnexion DuClient(TypeIdentConnexion AIdent) const;
  TypeIdentConnexion DuClientOuAuClient(TypeIdentConnexion AIdent) const { return DuClient(AIdent); }

  void SendHeartBeat() override;
  void NotifierDeconnexionClientPasserelle(TypeIdentConnexion AIdentServeur);
  // The system's buffer sizes of the socket; 0 when it is not open.
  void GetTailleBuffersSocket(int32_t& ATailleReception, int32_t& ATailleEmission) const;
  // The server is reached through a private or loopback address.
  bool EstEnConnexionInterne() const;
  // The channel information text of an identifier of this client.
  String GetInfoConnexionDepuisIdent(TypeIdentConnexion AIdent) const;
  String GetInfoConnexion() const { return GetInfoConnexionDepuisIdent(0); }
  // Completes a host record this client sends.
  void RemplirInfosHostClient(TypeIdentConnexion AIdent, TEnvoiHostClient& AHost);
  void EnvoyerHostClient(TypeIdentConnexion AIdent, TypeVersionHostClient AVersionFormatHost);

  bool Connecte() const { return FConnecte; }
  TypeIdentConnexion IdentConnexionDirecte() const { return FIdentConnexionDirecte; }
  TypeIdentConnexion IdentConnexionServeurDonnees() const { return FIdentConnexionServeurDonnees; }
  TypeIdentConnexion IdentConnexionServeurLicences() const { return FIdentConnexionServeurLicences; }
  const String& NomCanal() const { return FNomCanal; }
  bool ConnexionPointDAttacheSignalee() const { return FConnexionPointDAttacheSignalee; }

  TSurAffectationIdentConnexion FSurAffectationIdentConnexion;
  TRemplirHostClient FOnRemplirInfosHostClient;
  TSurReceptionHostServeur FOnReceptionHostServeur;

 protected:
  EMauvaisFormatEchangeDonneesException CreerExceptionFormat(TypeIdentConnexion AIdent, StringView ARaison) override;
  void TraiterErreurFormat(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent, bool AConnexionPrete,
                           const String& ANomCanal, const String& AMessage) override;
  bool TraiterOrdre(const platform::TAdresseSocket& AAdresse, TypeIdentConnexion AIdentReception,
                    TypeIdentConnexion AIdent, int32_t AOrdreId, std::vector<uint8_t>& AParametres) override;
  void EnvoyerDonneesBrutes(TypeIdentConnexion AIdent, const std::vector<uint8_t>& ATrame) override;
  bool RecevoirTrameCanal(std::vector<uint8_t>& APayload) override;
  bool ActiverCommunication() override;
  bool DesactiverCommunication() override;
  void FermerSocket(platform::TSocketTcp* ASocket) override;
  TSocketEmission EmissionDeSocket(platform::TSocketTcp* ASocket) override;

 private:
  void SurConnexionTerminee(uint64_t AGeneration);
  void ConnexionSocket();
  void LectureSocket(uint64_t AGeneration);
  void DeconnexionSocket();
  void TraiterEnvoiIdentConnexion(TypeIdentConnexion AIdentBloc, int32_t ALocal, int32_t AFinal,
                                  int32_t AServeurDonnees, int32_t AControleur);
  void ViderBuffers();

  bool FConnecte = false;
  // Send then receive buffer, kept for the endpoint's life.
  TPtrBuffersCommunication FEmission;
  TPtrBuffersCommunication FReception;
  TypeIdentConnexion FIdentConnexionDirecte = 0;
  TypeIdentConnexion FIdentConnexionServeurDonnees = 0;
  TypeIdentConnexion FIdentConnexionServeurLicences = 0;
  String FNomCanal;
  bool FConnexionPointDAttacheSignalee = false;
  // The socket object stays for the endpoint's life (each activation moves
  // a new connection into it), so that its address names it in the base's
  // emission; the generation tells a handler of an earlier connection.
  std::unique_ptr<platform::TSocketTcp> FSocket;
  std::unique_ptr<platform::TAttenteSocketTcp> FAttente;
  // The peer of the connection, read once it is connected.
  platform::TAdresseSocket FAdresseDistante;
  uint64_t FGeneration = 0;
};

}  // namespace ql
