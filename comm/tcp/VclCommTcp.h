// The TCP channel endpoints: TCommunicationTcp holds what both ends share
// (addresses, identity, events, emission of orders and decoding of what
// arrives), TCommunicationTcpServeur listens, accepts connections, numbers
// them, registers the logical connections of gateways and probes silent
// clients with heartbeats.
//
// Everything runs on the main thread, which the public operations check:
// sockets are non-blocking and their readiness is waited for on the main
// loop; the timers are main-loop timers, bound to the endpoint's token
// (framework/boucle/JetonVie.h) so that none runs once it is going.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "comm/tcp/EnvoiHost.h"
#include "comm/tcp/TramesOrdresTcp.h"
#include "comm/tcp/Type_ClientIP.h"
#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/I_FiltreSockets.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/JetonVie.h"
#include "framework/traces/I_Journal.h"
#include "framework/traces/TraceSimple.h"
#include "platform/reseau/SocketTcp.h"

namespace ql {

QL_RESOURCESTRING(VclCommTcp_RS_ModificationAdresseActive,
                  u"Impossible de modifier l'adresse après avoir activé la communication")
QL_RESOURCESTRING(VclCommTcp_RS_ClientInactif,
                  u"Le Client #%d n'est pas actif. On envoie un HeartBeat pour vérifier s'il est encore vivant.")
QL_RESOURCESTRING(VclCommTcp_RS_DeconnexionClientMort, u"Déconnexion du client mort #%d d'adresse IP %s.")
QL_RESOURCESTRING(VclCommTcp_RS_FormatInvalideDemandeIdent, u"Format invalide pour ordre CM_DEMANDER_IDENT_CONNEXION")
QL_RESOURCESTRING(VclCommTcp_RS_TailleErroneeHost, u"Taille erronée %d pour ordre CM_ENVOYER_HOST")
QL_RESOURCESTRING(VclCommTcp_RS_TailleErroneeNotifDeconnexion,
                  u"Taille erronée %d pour ordre CM_NOTIFDECONNEXIONCLIENTPASSERELLE")
QL_RESOURCESTRING(VclCommTcp_RS_ConnexionNonLiee, u"Connexion %d étrangère à la connexion %d")
QL_RESOURCESTRING(VclCommTcp_RS_MaxClientsAtteint,
                  u"Serveur TCP : %d clients connectés, le maximum. Les connexions suivantes sont refusées.")
QL_RESOURCESTRING(VclCommTcp_RS_ConnexionsDeNouveauAcceptees,
                  u"Serveur TCP : connexions de nouveau acceptées, après %d refusées.")
QL_RESOURCESTRING(VclCommTcp_RS_EchecAcceptation,
                  u"Serveur TCP : échec de l'acceptation d'une connexion (%s). Nouvel essai dans %d ms.")
QL_RESOURCESTRING(VclCommTcp_RS_AcceptationRetablie, u"Serveur TCP : acceptation des connexions rétablie.")
QL_RESOURCESTRING(VclCommTcp_RS_MaxClientsLimite,
                  u"Serveur TCP : au plus %d clients, au lieu de %d, faute de descripteurs de fichiers.")

// A connection identifier: the server numbers connections from 1.
using TypeIdentConnexion = int32_t;
// Reserved for the attach-point channel a client receives through channel
// frames.
inline constexpr TypeIdentConnexion kIdentConnexionCanalAttache = 0x40000000;

// The activity counter of a connection after each read: 18 ticks of 10 s.
inline constexpr int32_t kCompteurActiviteInitial = 18;
inline constexpr int64_t kIntervalleControleActiviteMs = 10000;
inline constexpr int64_t kIntervalleKeepAliveMs = 60000;

// The TCP server's limits: the clients connected at once (the excess is
// accepted and closed at once), the frames and inflated blocks of a
// connection before its peer identified itself with its host record (the
// largest legitimate one is a host record: 102400 bytes of parameters and a
// 21-byte head, deflated or not), and afterwards.
struct TParametresServeurTcp {
  int32_t MaxClients = 10000;
  int64_t TailleAvantIdentification = 128 * 1024;
  int64_t TailleParConnexion = 64 * 1024 * 1024;
};
// What one turn of the loop does for one connection, so that the others get
// their turn: the bytes read, the bytes inflated; and the connections
// accepted at once.
inline constexpr size_t kOctetsLusParTourTcp = 256 * 1024;
inline constexpr size_t kTrancheInflationTcp = 1024 * 1024;
inline constexpr int32_t kAcceptationsParTourTcp = 64;
// The wait before accepting again when the system refused an acceptance (no
// descriptor or memory left).
inline constexpr int64_t kDelaiNouvelEssaiAcceptationMs = 200;

// The table of connected clients: records by number (from 1), looked up by
// identifier and by socket through sorted keys, by upstream identifier and by
// parent. A record's identifier and socket are keys: they change only
// through the table (RetirerSocket).
class TXiClientConnecte {
 public:
  uint32_t Ajouter(TypeClientIP AClient);
  // The record of a number; nil when it is gone.
  TypeClientIP* Lire(uint32_t ANumero);
  // Takes the record out of the table.
  std::optional<TypeClientIP> Extraire(uint32_t ANumero);
  // The record keeps no socket (it is closed).
  void RetirerSocket(uint32_t ANumero);

  // 0 when none.
  uint32_t NumeroDIdent(TypeIdentConnexion AIdent) const;
  uint32_t NumeroDeSocket(const platform::TSocketTcp* ASocket) const;
  uint32_t NumeroDIdentServeur(TypeIdentConnexion AIdentServeur) const;
  // The numbers of the records whose parent is AIdentParent, itself left
  // out.
  std::vector<uint32_t> NumerosDependants(TypeIdentConnexion AIdentParent) const;
  std::vector<uint32_t> Numeros() const;
  size_t Nombre() const { return FArticles.size(); }

 private:
  std::map<uint32_t, TypeClientIP> FArticles;
  std::map<TypeIdentConnexion, uint32_t> FParIdent;
  std::map<const platform::TSocketTcp*, uint32_t> FParSocket;
  uint32_t FProchainNumero = 1;
};

class TCommunicationTcp {
 public:
  using TSurActivation = std::function<void(TCommunicationTcp& AEmetteur)>;
  using TRemplirHostServeur =
      std::function<void(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent, TEnvoiHostServeurMinimal& AHost)>;
  using TSurReceptionHostClient = std::function<void(TypeIdentConnexion AIdent, const TEnvoiHostClient& AHost)>;
  using TSurConnexionInterne =
      std::function<void(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent, TypeIdentConnexion AIdentServeur)>;
  using TSurDeconnexionInterne = std::function<void(TypeIdentConnexion AIdent)>;
  using TSurCommunicationPreteTcp = std::function<void(TypeIdentConnexion AIdentLocal, TypeIdentConnexion AIdentDirect,
                                                       int32_t AIdentServeurDonnees, int32_t AIdentControleur)>;
  // A socket failed while doing AGenre (code of platform/base/ErreurPlateforme.h);
  // the handler may set the code to 0 to mark it handled. The connection
  // closes all the same.
  using TSurErreurSocket =
      std::function<void(TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre, int32_t& ACode)>;
  using TOnExecutionOrdreReseau = std::function<void(TCommunicationTcp& AEmetteur, const platform::TAdresseSocket&
                                                         AAdresse, TypeIdentConnexion AIdent, std::vector<uint8_t>& ADonnees)>;

  TCommunicationTcp();
  virtual ~TCommunicationTcp();
  TCommunicationTcp(const TCommunicationTcp&) = delete;
  TCommunicationTcp& operator=(const TCommunicationTcp&) = delete;

  // Answers true at once when already active; otherwise activates and, on
  // success, calls FSurActivation.
  bool Activer();
  bool Desactiver();
  bool Actif() const { return FActif; }

  const String& AdresseLocal() const { return FAdresseLocal; }
  void SetAdresseLocal(StringView AAdresse) { FAdresseLocal = String(AAdresse); }
  uint16_t PortLocal() const { return FPortLocal; }
  void SetPortLocal(uint16_t APort) { FPortLocal = APort; }
  // Raise VclCommTcp_RS_ModificationAdresseActive while active.
  const String& AdresseDistant() const { return FAdresseDistant; }
  void SetAdresseDistant(StringView AAdresse);
  uint16_t PortDistant() const { return FPortDistant; }
  void SetPortDistant(uint16_t APort);

  // Emission. The parameter blocks go out from the last to the first; the
  // list is emptied.
  void EnvoyerOrdre(TypeIdentConnexion AIdent, int32_t AOrdreId);
  void EnvoyerOrdre(TypeIdentConnexion AIdent, int32_t AOrdreId, std::vector<std::vector<uint8_t>>& ABuffer);
  void EnvoyerOrdreRecord(TypeIdentConnexion AIdent, int32_t AOrdreId, const void* ABuffer, int32_t ATaille);
  virtual void EnvoyerOrdreReseau(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AOctets);
  void EnvoyerHostServeur(TypeIdentConnexion AIdent, TypeVersionHostServeur AVersionFormatHost);

  // Takes over the trace of the exchanges (nil: none).
  void SetTraceFormatEchanges(std::unique_ptr<TTraceSimple> ATrace) { FTraceFormatEchanges = std::move(ATrace); }
  // The most bytes that may wait to be sent on one socket before it is
  // closed (0x1F400000 by default).
  void DefinirLimiteAttenteEmission(int64_t ALimite) { FLimiteAttenteEmission = ALimite; }

  int32_t CodeErreur() const { return FCodeErreur; }

  // Keep-alive: while on and active, SendHeartBeat runs once the channel has
  // written nothing for 60 s (each write starts the wait again).
  bool KeepAlive() const { return FKeepAlive; }
  void SetKeepAlive(bool AValeur);
  bool KeepAliveProgramme() const { return FMinuterieKeepAlive.has_value(); }
  // The keep-alive tick, as its timer runs it.
  void TickKeepAlive();

  TypeGenreApplicationQuorlane FGenreApplication = KAP_Indefini;
  TypeProduitQuorlane FGenreProduit = PQL_NONASSIGNE;
  String FNomApplication;
  TSurActivation FSurActivation;
  TSurActivation FSurDesactivation;
  TRemplirHostServeur FOnRemplirInfosHostServeur;
  TSurReceptionHostClient FOnReceptionHostClient;
  TSurConnexionInterne FSurConnexion;
  TSurDeconnexionInterne FSurDeconnexion;
  TSurCommunicationPreteTcp FSurCommunicationPrete;
  TOnExecutionOrdreReseau FExecuterOrdreReseau;
  TSurErreurSocket FSurErreurSocket;
  IPtr<IAbonneCommunication> FAbonneCommunication;

 protected:
  // A socket this endpoint writes to, with what waits to be sent on it.
  struct TSocketEmission {
    platform::TSocketTcp* Socket = nullptr;
    TBufferDynamique* Emission = nullptr;
    platform::TAttenteSocketTcp* Attente = nullptr;
    TypeIdentConnexion Ident = 0;  // the connection it carries, which names it in traces
  };

  virtual EMauvaisFormatEchangeDonneesException CreerExceptionFormat(TypeIdentConnexion AIdent,
                                                                     StringView ARaison) = 0;
  virtual void TraiterErreurFormat(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent, bool AConnexionPrete,
                                   const String& ANomCanal, const String& AMessage);
  // The base dispatch: heartbeat, host record, network order.
  virtual bool TraiterOrdre(const platform::TAdresseSocket& AAdresse, TypeIdentConnexion AIdentReception,
                            TypeIdentConnexion AIdent, int32_t AOrdreId, std::vector<uint8_t>& AParametres);
  virtual void EnvoyerDonneesBrutes(TypeIdentConnexion AIdent, const std::vector<uint8_t>& ATrame) = 0;
  virtual bool RecevoirTrameCanal(std::vector<uint8_t>& APayload) = 0;
  virtual bool ActiverCommunication();
  virtual bool DesactiverCommunication();
  virtual void GestionExceptionErreurCommunication(platform::TSocketTcp* ASocket, const std::exception& AException);
  virtual void FermerSocket(platform::TSocketTcp* ASocket) = 0;

  // Cuts the receive buffer into orders with ADecodeur and dispatches them
  // while the channel is active, the dispatch goes on and the socket is
  // still ours. True when the decoder stopped after a slice of inflation:
  // call again on a later turn, without waiting for data.
  bool DecoderReception(TDecodeurTramesOrdresTcp& ADecodeur, TBufferDynamique& ABuffer, platform::TSocketTcp* ASocket,
                        const platform::TAdresseSocket& AAdresse, TypeIdentConnexion AIdentReception);
  // The same with the endpoint's own decoder, which inflates a block whole.
  void DecoderReception(TBufferDynamique& ABuffer, platform::TSocketTcp* ASocket,
                        const platform::TAdresseSocket& AAdresse, TypeIdentConnexion AIdentReception) {
    DecoderReception(FDecodeur, ABuffer, ASocket, AAdresse, AIdentReception);
  }
  // The socket's state when it is still this endpoint's; all nil otherwise.
  virtual TSocketEmission EmissionDeSocket(platform::TSocketTcp* ASocket) = 0;

  // Writes a frame: directly in pieces of at most 1 MiB when nothing waits,
  // the rest into the send buffer; a failed send, or too much waiting, closes
  // the socket.
  void EcrireDonneesSocket(TSocketEmission AEmission, const std::vector<uint8_t>& ATrame);
  // The socket has room: what waits goes out, in order.
  void ViderEmission(TSocketEmission AEmission);
  void ArmerAttenteEcriture(platform::TSocketTcp* ASocket);
  void SurEcriturePossible(platform::TSocketTcp* ASocket);

  virtual void SendHeartBeat() {}
  // Stores the code and tells FSurErreurSocket while the socket component
  // is valid; ignored (code 0) otherwise. The second form takes the kind
  // from the failed call.
  void SignalerErreurSocket(TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre, int32_t ACode);
  void SignalerErreurSocket(TypeIdentConnexion AIdent, const platform::ErreurPlateforme& AErreur);
  void ArmerKeepAlive();
  void ArreterKeepAlive();
  // The socket buffer sizes of the network settings file (ConfigReseau.ini
  // of the data folder, in KiB); 0 where it sets none.
  static void LireConfigReseau(int32_t& ARcvBuf, int32_t& ASndBuf);

  void Tracer(StringView ATrace, int32_t ANiveau);
  // Whether lines of ANiveau are traced: texts are built only then.
  bool TraceActive(int32_t ANiveau) const;
  // A line of the administration event journal (category "BASE"), when one
  // is registered.
  static void Journaliser(int32_t ANiveau, StringView AMessage);

  bool FActif = false;
  String FAdresseLocal = u"0.0.0.0";
  String FAdresseDistant = u"127.0.0.1";
  uint16_t FPortLocal = 0;
  uint16_t FPortDistant = 0;
  int32_t FCodeErreur = 0;
  bool FSocketValide = false;
  int64_t FLimiteAttenteEmission = kTailleMaxTrameOrdresTcp;
  bool FKeepAlive = false;
  std::optional<TBouclePrincipale::TIdMinuterie> FMinuterieKeepAlive;
  TDecodeurTramesOrdresTcp FDecodeur;
  std::unique_ptr<TTraceSimple> FTraceFormatEchanges;
  // Bound to the thread that first uses the endpoint: the main thread.
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // The timers' work is bound to it; a derived endpoint revokes it first
  // thing in its destructor.
  TJetonVie FJeton;
};

class TCommunicationTcpServeur : public TCommunicationTcp {
 public:
  using TSurSuppressionInfosDistant = std::function<void(TypeIdentConnexion AIdent, TypeIdentConnexion AIdentServeur)>;

  // Both may be nil: no dead-client journal; no filtering. A reference that
  // holds no filter refuses every connection.
  TCommunicationTcpServeur(IPtr<ICustomJournal> AJournalDeconnexionClientsMorts,
                           std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets);
  ~TCommunicationTcpServeur() override;

  // The limits; the network settings file (ConfigReseau.ini, section
  // "serveur": "maxclients", "avantidentification" and "parconnexion" in
  // KiB) overrides them at each activation. MaxClientsEffectif: the
  // clients taken at once while active, fewer than asked when the process
  // cannot hold that many descriptors.
  const TParametresServeurTcp& ParametresServeur() const { return FParametresServeur; }
  void DefinirParametresServeur(const TParametresServeurTcp& AParametres);
  int32_t MaxClientsEffectif() const { return FMaxClientsEffectif; }
  // The connections accepted and served (direct ones: each holds a socket).
  size_t NombreConnexionsDirectes() const { return FEtatsSockets.size(); }

  // The port listened on (the one the system gave for port 0).
  uint16_t PortEcoute() const;
  // The listening socket's buffer sizes (0 when inactive).
  int32_t TailleTamponReceptionEcoute() const;
  int32_t TailleTamponEmissionEcoute() const;

  void EnvoyerOrdreReseau(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AOctets) override;
  // The bytes waiting to be sent on the socket that carries AIdent.
  int64_t OctetsEnAttenteEmission(TypeIdentConnexion AIdent);
  void EnvoyerIdentConnexion(TypeIdentConnexion AIdent, int32_t ALocal, int32_t AFinal, int32_t AServeurDonnees,
                             int32_t AControleur);

  bool TrouverClientConnecteDIdent(TypeIdentConnexion AIdent, uint32_t& ANumero, TypeClientIP*& AClient);
  bool TrouverParentClientConnecte(TypeIdentConnexion AIdent, uint32_t& ANumero, TypeClientIP*& AClient);
  bool TrouverClientConnecteAuRelais(TypeIdentConnexion AIdentServeur, uint32_t& ANumero, TypeClientIP*& AClient);
  void ClientNumeroDeconnecte(uint32_t ANumero);
  void FermerConnexionClient(TypeClientIP& AClient);
  String GetInfoConnexionDepuisIdent(TypeIdentConnexion AIdent);

  // The activity tick (every 10 s while dead clients are disconnected).
  void ControlerActiviteClients();
  bool DeconnecterClientsMorts() const { return FDeconnecterClientsMorts; }
  void SetDeconnecterClientsMorts(bool AValeur);

  TXiClientConnecte* TableClientConnecte() { return FTableClientConnecte.get(); }
  TypeIdentConnexion ProchainIdentConnexion() const { return FIdentConnexion; }

  TSurSuppressionInfosDistant FSurSuppressionInfosDistant;

 protected:
  EMauvaisFormatEchangeDonneesException CreerExceptionFormat(TypeIdentConnexion AIdent, StringView ARaison) override;
  void TraiterErreurFormat(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent, bool AConnexionPrete,
                           const String& ANomCanal, const String& AMessage) override;
  bool TraiterOrdre(const platform::TAdresseSocket& AAdresse, TypeIdentConnexion AIdentReception,
                    TypeIdentConnexion AIdent, int32_t AOrdreId, std::vector<uint8_t>& AParametres) override;
  void EnvoyerDonneesBrutes(TypeIdentConnexion AIdent, const std::vector<uint8_t>& ATrame) override;
  bool RecevoirTrameCanal(std::vector<uint8_t>&) override { return false; }
  bool ActiverCommunication() override;
  bool DesactiverCommunication() override;
  void GestionExceptionErreurCommunication(platform::TSocketTcp* ASocket, const std::exception& AException) override;
  void FermerSocket(platform::TSocketTcp* ASocket) override;
  TSocketEmission EmissionDeSocket(platform::TSocketTcp* ASocket) override;

 private:
  // What the server keeps beside a direct connection's record: the wait on
  // its socket, its send buffer and the decoder of its frames (held by the
  // decoding while the connection may go).
  struct TEtatSocketServeur {
    std::unique_ptr<platform::TAttenteSocketTcp> Attente;
    TPtrBuffersCommunication Emission;
    TypeIdentConnexion Ident = 0;
    std::shared_ptr<TDecodeurTramesOrdresTcp> Decodeur;
    // Its peer sent its host record: the frames get the connection's budget.
    bool Identifiee = false;
    // A block is being inflated slice by slice: the socket is not read
    // meanwhile.
    bool DecodageSuspendu = false;
    // The peer closed its side: the connection goes once what came before
    // is decoded.
    bool FinAtteinte = false;
  };

  // Accepts what waits (a bounded number per turn); the excess over the
  // maximum is closed at once; a refused acceptance waits a little.
  void AccepterConnexions();
  void AttendreConnexions();
  void ProgrammerAcceptation(int64_t ADelaiMs);
  void RefuserConnexion(platform::TSocketTcp& ASocket);
  void SignalerEchecAcceptation(const std::exception& AErreur);
  void ConnexionSocket(platform::TSocketTcp ASocket);
  // Reads what the socket holds (a bounded amount per turn), decodes it and
  // waits for more; or goes on at the next turn.
  void LectureSocket(platform::TSocketTcp* ASocket);
  void ProgrammerReprise(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent);
  void Reprendre();
  // The peer of a direct connection sent its host record.
  void ConnexionIdentifiee(const TypeClientIP& AClient);
  // The network settings file's limits, over the current ones.
  void LireParametresServeur();
  void CalculerMaxClients();
  void DeconnexionSocket(platform::TSocketTcp* ASocket);
  void TraiterDemandeIdentConnexion(TypeIdentConnexion AIdentPasserelle,
                                    const TypeParametresDemandeIdentConnexionAvecCanal& ADemande);
  void TraiterHostClient(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AParametres);
  // Whether AIdent is the receiving connection or one of the logical
  // connections registered through it.
  bool IdentLieAReception(TypeIdentConnexion AIdent, TypeIdentConnexion AIdentReception);
  String InfoConnexionSocket(platform::TSocketTcp& ASocket, TypeIdentConnexion AIdent);
  // Closes every connection, through the disconnection events when
  // AAvecEvenements, and frees the table.
  void FermerTable(bool AAvecEvenements);
  void ProgrammerControleActivite();

  std::unique_ptr<TXiClientConnecte> FTableClientConnecte;
  std::map<platform::TSocketTcp*, TEtatSocketServeur> FEtatsSockets;
  std::unique_ptr<platform::TEcouteurTcp> FEcouteur;
  std::unique_ptr<platform::TAttenteSocketTcp> FAttenteEcoute;
  TParametresServeurTcp FParametresServeur;
  int32_t FMaxClientsEffectif = 0;
  // Connections refused in the current burst over the maximum; whether
  // acceptances are failing.
  int64_t FRefusEnCours = 0;
  bool FAcceptationEnEchec = false;
  std::optional<TBouclePrincipale::TIdMinuterie> FMinuterieAcceptation;
  // Connections to serve again at the next turn, by socket and identifier.
  std::vector<std::pair<platform::TSocketTcp*, TypeIdentConnexion>> FReprises;
  std::optional<TBouclePrincipale::TIdMinuterie> FMinuterieReprise;
  TypeIdentConnexion FIdentConnexion = 1;
  bool FDeconnecterClientsMorts = false;
  std::optional<TBouclePrincipale::TIdMinuterie> FMinuterieControleActivite;
  IPtr<ICustomJournal> FJournalDeconnexionClientsMorts;
  std::shared_ptr<const TRefFiltreSocketsTcp> FRefFiltreSockets;
};

}  // namespace ql
