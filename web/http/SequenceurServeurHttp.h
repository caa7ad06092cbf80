// The HTTP server's I/O sequencer: on its own thread, it opens the request
// queue of one URL prefix (platform/reseau/ApiServeurHttp.h), keeps ten
// receives pending, reads each request's headers and body into an exchange
// and sends its response. It handles no request itself: the headers, then
// the body, go to the handling interface (the main thread, through the
// thread's proxy), which signals the operation's block back once done.
//
// The steps of an exchange: receive (the buffer grows when the layer asks
// for more room), headers handled, body read in chunks (up to the
// exchange's bound) unless a response is decided already, body handled,
// response sent, exchange released. A body that came whole with its
// headers (its length known, all its bytes there) is read at once and
// handed with them: one hand-over for both, the body handled in the same
// pass unless the headers decided the response (the connection then closes
// after it, as when a body is left unread) or the body passed its bound
// (then handled as a step of its own). A
// receive that fails is answered with the error page; another receive takes
// its place, so that ten stay pending. A client gone during its body leaves
// the exchange released without an answer.
//
// Everything but DemanderArret's signal runs on the sequencer's thread.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "framework/base/ChaineRessource.h"
#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "web/http/I_AbonneSequenceurServeurHttp.h"
#include "web/http/I_FabriqueEchangesServeurHttp.h"
#include "web/http/I_GestionOverlappedServeurHttp.h"

namespace ql {

QL_RESOURCESTRING(SequenceurServeurHttp_RS_ErreurServeurHttp, u"Erreur du serveur HTTP (%2:s, 0x%0:.8x) : %1:s.")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_RaisonsPossibles,
                  u"Les raisons possibles sont :\r\n- Le préfixe d'URL %s n'est pas réservé ou vous n'avez pas les "
                  u"droits nécessaires\r\n- Une autre application écoute actuellement sur la même adresse")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_BufferAgrandi, u"Requête entrante - Buffer agrandi")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_ConnexionFermee, u"Requête abandonnée car la connexion est fermée")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_ReponsePrete, u"Réponse prête à être envoyée")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_ReponseEnvoyee, u"Réponse envoyée (%d octets)")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_ReponseRompue,
                  u"Réponse interrompue : une erreur a suivi l'envoi de son début, la connexion est fermée")
QL_RESOURCESTRING(SequenceurServeurHttp_RS_SignalementInattendu, u"Signalement inattendu de fin d'opération overlapped")

// The receives kept pending.
inline constexpr int kNombreReceptionsServeurHttp = 10;
// The first size of a request buffer and the size of a body chunk.
inline constexpr uint32_t kTailleTamponServeurHttp = 16384;

// The message of a failed call of the HTTP layer.
String MessageErreurServeurHttp(platform::OperationHttp AOperation, int32_t ACode);

class TSequenceurServeurHttp : public TSequenceurOperationsOverlapped {
  QL_CLASSE(TSequenceurServeurHttp, TSequenceurOperationsOverlapped)

 public:
  // AParametres: the layer's settings (header cap, delays, connection
  // bound; the configuration folder and the certificate store, the system's
  // when empty). A https prefix is refused with the message of the binding
  // check when no certificate that can serve TLS is bound to its port.
  TSequenceurServeurHttp(String APrefixeUrl, platform::TParametresServeurHttp AParametres,
                         IPtr<IFabriqueEchangesServeurHttp> AFabriqueEchanges,
                         IPtr<IAbonneSequenceurServeurHttp> AAbonne, IPtr<IGestionOverlappedServeurHttp> AGestion);
  // Releases the exchanges still listed through the factory.
  ~TSequenceurServeurHttp() override;

  // The initialisation steps; a failing one tells the subscriber and leaves
  // nothing registered, so that the loop ends at once.
  void Initialiser();
  // Closes what Initialiser opened; failures go to the subscriber.
  void Finaliser();
  // Cancels the queue's operations and the handling under way, and marks
  // every registered operation cancelled: the loop ends once they complete.
  void DemanderArret();
  bool ArretDemande() const { return FArretDemande; }

  // The live exchanges (receives pending included).
  std::size_t NombreEchanges() const { return FListeEchanges.size(); }
  // For tests: the next ANombre receives fail.
  void InjecterEchecsReception(uint32_t ANombre);

  using TSequenceurOperationsOverlapped::SetParamCommandes;

  // The steps, called by the operation blocks' completions.
  void NouvelleReception();
  void Recevoir(TEchangeServeurHttp* AEchange);
  void RequeteRecue(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets);
  void TraiterEntetes(TEchangeServeurHttp* AEchange);
  void EntetesTraites(TEchangeServeurHttp* AEchange);
  // A body that came whole with its headers goes with them.
  void TraiterEntetesEtCorps(TEchangeServeurHttp* AEchange);
  void EntetesEtCorpsTraites(TEchangeServeurHttp* AEchange);
  void LireCorps(TEchangeServeurHttp* AEchange);
  void CorpsLu(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets);
  void TraiterCorps(TEchangeServeurHttp* AEchange);
  void CorpsTraite(TEchangeServeurHttp* AEchange);
  void Envoyer(TEchangeServeurHttp* AEchange);
  // A body sent while it is written: the blocks handed so far, then its
  // last chunk, or its abandon.
  void EnvoyerBlocs(TEchangeServeurHttp* AEchange);
  void EnvoyerFinBlocs(TEchangeServeurHttp* AEchange);
  void ReponseEnvoyee(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets);

 protected:
  void TraiterPtrOverlappedInconnu(TOverlapped* APtrOverlapped, int32_t ACode, uint32_t ANbOctets) override;

 private:
  void Liberer(TEchangeServeurHttp* AEchange);
  // Reads the body into the chunk buffer when it came whole with the
  // headers (platform::LireCorpsRequeteHttpArrive); false when it did not:
  // it is read in chunks once the headers are handled.
  bool LireCorpsArrive(TEchangeServeurHttp* AEchange);
  // Readies the exchange for the blocks its body's handling may hand.
  void ArmerBlocsReponse(TEchangeServeurHttp* AEchange);
  // Hands a step of the exchange to the handling, registered as an
  // operation of TParam that completes when the handling signals back.
  using TEtapeGestion = bool (IGestionOverlappedServeurHttp::*)(TEchangeServeurHttp*, TOverlapped*);
  template <typename TParam>
  void Confier(TEchangeServeurHttp* AEchange, TEtapeGestion AEtape);
  void Erreur(platform::OperationHttp AOperation, int32_t ACode);
  // Registers AParam with the start code of the call AAppel makes.
  template <typename TParam, typename TAppel>
  void Demarrer(std::unique_ptr<TParam> AParam, TAppel AAppel);

  const String FPrefixeUrl;
  const platform::TParametresServeurHttp FParametres;
  IPtr<IFabriqueEchangesServeurHttp> FFabriqueEchanges;
  IPtr<IAbonneSequenceurServeurHttp> FAbonne;
  IPtr<IGestionOverlappedServeurHttp> FGestion;
  std::list<IPtr<TEchangeServeurHttp>> FListeEchanges;
  platform::THandleHttp FSession = 0;
  platform::THandleHttp FGroupe = 0;
  platform::THandleHttp FHndReqQueue = 0;
  bool FArretDemande = false;
  uint32_t FEchecsAInjecter = 0;
  // The sequencer's thread, bound by Initialiser.
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
