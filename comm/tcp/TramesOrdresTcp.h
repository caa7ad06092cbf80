// The frames and orders of the TCP transport: an order (its identifier, the
// connection it concerns and its parameter bytes) travels in an order block,
// itself the payload of a frame opened by the frame signature with version 5,
// deflated with zlib for every order but CM_ENVOYER_OrdreReseau. The same
// head word with version 0xA0 opens a channel frame of the communication
// channels. All integers are little-endian.
//
// TDecodeurTramesOrdresTcp cuts a receive buffer into orders; the endpoints
// of VclCommTcp dispatch them and build the emitted frames with
// ConstruireTrameOrdre.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/reseau/SignatureTrame.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql::platform {
class TInflationBrute;
}

namespace ql {

class TBufferDynamique;

QL_RESOURCESTRING(TramesOrdresTcp_RS_MauvaisFormatPaquet, u"Mauvais format de paquet")
QL_RESOURCESTRING(TramesOrdresTcp_RS_FormatIncorrect, u"Les données reçues ont un format incorrect (%s)")
QL_RESOURCESTRING(TramesOrdresTcp_RS_SignatureInconnue, u"Signature inconnue \"%x\"")
QL_RESOURCESTRING(TramesOrdresTcp_RS_VersionNonSupportee, u"Version %d non supportée")
QL_RESOURCESTRING(TramesOrdresTcp_RS_TailleErronee, u"Taille erronée !")
// The value sits in the pattern: the translation layer trims the ends of
// every text it loads, so a text ending in the space before the value would
// lose it.
QL_RESOURCESTRING(TramesOrdresTcp_RS_TailleOffusqueeIncorrecte, u"Taille offusquée incorrecte %d")
QL_RESOURCESTRING(TramesOrdresTcp_RS_VersionPlusRecente, u"Tentative de connexion depuis une version plus récente.")
QL_RESOURCESTRING(TramesOrdresTcp_RS_HeartBitAvecParametres, u"Heart bit avec paramètres (taille paramètres = %d)")
QL_RESOURCESTRING(TramesOrdresTcp_RS_TailleErroneeOrdreReseau, u"Taille erronée %d pour ordre CM_ENVOYER_OrdreReseau")
QL_RESOURCESTRING(TramesOrdresTcp_RS_OrdreNonTrouve, u"Ordre réseau 0x%x non trouvé")
QL_RESOURCESTRING(TramesOrdresTcp_RS_ExceptionDecodage, u"Exception (%s) pendant le décodage de l'ordre")

// The version byte of order frames and blocks, and the sub-version (flag)
// bytes: 7 for CM_ENVOYER_OrdreReseau (sent as it is), 1 for the others
// (deflated).
inline constexpr uint8_t kVersionOrdresTcp = kDrapeauTrameOrdresTcp;
inline constexpr uint8_t kSousVersionOrdreReseau = 7;
inline constexpr uint8_t kSousVersionOrdreCompresse = 1;

// The largest frame payload, and the most bytes that may wait to be sent on
// one socket.
inline constexpr int32_t kTailleMaxTrameOrdresTcp = 0x1F400000;
// The largest piece handed to a socket at once by a direct send.
inline constexpr int32_t kTailleMaxEnvoiDirectTcp = 0x100000;

// The orders.
inline constexpr int32_t CM_HEARTBEAT = 0;
inline constexpr int32_t CM_ENVOYER_HOST = 6;
inline constexpr int32_t CM_ENVOYER_OrdreReseau = 0x70003;
inline constexpr int32_t CM_DEMANDER_IDENT_CONNEXION = 0x110001;
inline constexpr int32_t CM_ENVOYER_IDENT_CONNEXION = 0x110002;
inline constexpr int32_t CM_NOTIFDECONNEXIONCLIENTPASSERELLE = 0x110004;

// The head of an order block (head word, sub-version, order, connection,
// parameter length) and the head of CM_ENVOYER_OrdreReseau's parameters.
inline constexpr int32_t kTailleTeteBlocOrdre = 21;
inline constexpr int32_t kTailleTeteOrdreReseau = 14;

// The order block's head word or version bytes are wrong.
class EMauvaiseVersionPaquet : public Exception {
  QL_CLASSE(EMauvaiseVersionPaquet, Exception)

 public:
  EMauvaiseVersionPaquet();
};

// Traffic of a connection that breaks the format: reported to the
// subscriber, then the connection is closed.
class EMauvaisFormatEchangeDonneesException : public Exception {
  QL_CLASSE(EMauvaisFormatEchangeDonneesException, Exception)

 public:
  EMauvaisFormatEchangeDonneesException(int32_t AIdentConnexion, bool AConnexionPrete, String ANomCanal,
                                        StringView ARaison);

  int32_t FIdentConnexion;
  bool FConnexionPrete;
  String FNomCanal;
};

// A frame that breaks the format, found by the decoder before any order
// block is read: the endpoint turns the reason into its format exception for
// the receiving connection.
class EErreurTrameOrdresTcp : public Exception {
  QL_CLASSE(EErreurTrameOrdresTcp, Exception)

 public:
  using Exception::Exception;
};

// The parameters of CM_DEMANDER_IDENT_CONNEXION: a gateway asks for an
// identifier for one of its clients.
struct TypeParametresDemandeIdentConnexionAvecCanal {
  int32_t IdentConnexionClient = 0;      // the gateway's own identifier
  platform::TAdresseSocket AdresseIpClient;  // 16 bytes: the client's IPv4 address
  String NomCanal;
};

// The parameters' bytes: int32, the 16 address bytes, int32 byte count and
// the name in UTF-8.
std::vector<uint8_t> EcrireDemandeIdentConnexion(const TypeParametresDemandeIdentConnexionAvecCanal& ADemande);
// Reads them; false unless they read whole and end exactly at the end of
// AParametres.
bool LireDemandeIdentConnexion(const std::vector<uint8_t>& AParametres,
                               TypeParametresDemandeIdentConnexionAvecCanal& ADemande);

// The frame of an order whose parameters are the blocks of AParametres
// concatenated from the last to the first (the list is emptied). Sub-version
// 7 and no compression for CM_ENVOYER_OrdreReseau, sub-version 1 and zlib at
// its default level for the others.
std::vector<uint8_t> ConstruireTrameOrdre(int32_t AIdentConnexion, int32_t AOrdreId,
                                          std::vector<std::vector<uint8_t>>& AParametres);
// The 14-byte head of CM_ENVOYER_OrdreReseau's parameters.
std::vector<uint8_t> TeteOrdreReseau(int32_t AIdentConnexion, int32_t ATailleDonnees);

// One order taken out of a receive buffer.
struct TOrdreTcpDecode {
  int32_t IdentConnexion = 0;
  int32_t OrdreId = 0;
  std::vector<uint8_t> Parametres;
};

enum class [[nodiscard]] TResultatDecodageTcp : uint8_t {
  Incomplet,       // the next frame is not all there yet: call again when more arrives
  Ordre,           // an order was decoded
  OrdreAbandonne,  // a CM_ENVOYER_OrdreReseau of another sub-version was dropped
  TrameCanal,      // a channel frame: its payload, and the buffer was emptied
  TrancheFaite,    // a slice of an inflation was done: call again, without waiting for data
};

// Cuts the frames of one connection out of its receive buffer, keeping what
// it has taken of a frame between calls. What a peer may make it hold is
// bounded: a frame whose head announces more than the frame limit, or a
// channel frame where none is taken, is refused from its head; an order
// frame sent as it is goes straight into the order's parameters as its bytes
// arrive; a deflated one is inflated once its bytes are all there, straight
// into the parameters, never past the inflation limit, and, with a slice
// size, a slice per call.
class TDecodeurTramesOrdresTcp {
 public:
  // ALimite bounds both the frames and what their blocks inflate to.
  explicit TDecodeurTramesOrdresTcp(uint64_t ALimite = kTailleMaxTrameOrdresTcp);
  ~TDecodeurTramesOrdresTcp();
  TDecodeurTramesOrdresTcp(TDecodeurTramesOrdresTcp&&) noexcept;
  TDecodeurTramesOrdresTcp& operator=(TDecodeurTramesOrdresTcp&&) noexcept;

  // The largest frame payload taken (at most kTailleMaxTrameOrdresTcp),
  // for order frames and channel frames alike.
  void DefinirLimiteTrame(uint64_t ALimite);
  uint64_t LimiteTrame() const { return FLimiteTrame; }
  // What a deflated order block may inflate to: a block that would inflate
  // past it is a format error, found before the memory is spent.
  void DefinirLimiteInflation(uint64_t ALimite) { FLimiteInflation = ALimite; }
  uint64_t LimiteInflation() const { return FLimiteInflation; }
  // Both, to the same value. A frame already started keeps the limits it
  // started under.
  void DefinirLimites(uint64_t ALimite);
  // The most bytes one call inflates before it answers TrancheFaite; 0 (the
  // default): a block is inflated whole in one call.
  void DefinirTrancheInflation(size_t ATranche) { FTrancheInflation = ATranche; }
  // A receiver that never takes a channel frame refuses one from its head
  // with "Tentative de connexion depuis une version plus récente.".
  void RefuserTramesCanal(bool ARefuser) { FRefuserTramesCanal = ARefuser; }
  // Whether part of a frame has been taken.
  bool TrameCommencee() const { return FEtape != TEtape::Tete; }

  // Takes the next frame, or what has arrived of it, out of ABuffer. A frame
  // that breaks the format raises EErreurTrameOrdresTcp with the reason (a
  // wrong head word or version, a wrong disguised length, a refused channel
  // frame; an order frame whose length is out of bounds or whose block
  // cannot be read: "Exception (...) pendant le décodage de l'ordre"); the
  // buffer is then emptied and the decoder starts afresh. Out-of-memory
  // passes through as it is.
  TResultatDecodageTcp DecoderSuivant(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre,
                                      std::vector<uint8_t>& ATrameCanal);

  // Reads a whole order block (inflated when ADrapeau is 1); answers false
  // for an order dropped for its sub-version. Raises EMauvaiseVersionPaquet
  // or a read or inflation error as it is.
  bool DecoderBlocOrdre(const std::vector<uint8_t>& APayload, uint8_t ADrapeau, TOrdreTcpDecode& AOrdre);

 private:
  enum class TEtape : uint8_t { Tete, TrameOrdre, TrameCanal };

  // Takes a whole frame head; false (nothing taken) until it is all there.
  bool LireTete(TBufferDynamique& ABuffer);
  TResultatDecodageTcp LireTrameOrdre(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre);
  TResultatDecodageTcp InflerTrameOrdre(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre);
  TResultatDecodageTcp TerminerBloc(TOrdreTcpDecode& AOrdre);
  // Where the next bytes of the block go, and how many fit there (never 0).
  uint8_t* DestinationBloc(size_t& ACapacite);
  void AvancerBloc(size_t ANombre);
  void LireTeteBloc();
  void Reinitialiser();

  uint64_t FLimiteTrame;
  uint64_t FLimiteInflation;
  size_t FTrancheInflation = 0;
  bool FRefuserTramesCanal = false;

  // The frame under way.
  TEtape FEtape = TEtape::Tete;
  uint8_t FDrapeau = 0;
  int64_t FResteTrame = 0;  // payload bytes not yet taken from the buffer
  int64_t FTailleTrame = 0;
  // Its order block: the head, then the parameters (filled up to
  // FTailleParametres), then what lies past them (dropped).
  uint8_t FTeteBloc[kTailleTeteBlocOrdre] = {};
  size_t FOctetsTeteBloc = 0;
  bool FAbandonne = false;
  int32_t FOrdreId = 0;
  int32_t FIdent = 0;
  int64_t FTailleParametres = 0;
  size_t FParametresRecus = 0;
  std::vector<uint8_t> FParametres;
  // The inflation under way, and the deflated bytes it reads from.
  std::unique_ptr<platform::TInflationBrute> FInflation;
  std::vector<uint8_t> FEntree;
};

}  // namespace ql
