/*
 * Drives the requests of an HTTP server through an event loop as a chain of overlapped operations:
 * receive, hand to the handling, read the body when needed, send, release. The end of an operation
 * calls, through its Terminer, the sequencer's method that chooses the next step. The exchange
 * carries the state between steps, and FListeEchanges holds it until Liberer. Initialiser opens
 * the handles and starts the first receives; DemanderArret cancels what is pending, and Finaliser
 * closes the handles. A body that came whole with its headers is handed over with them in one pass
 * instead of two.
 */
#include "web/http/SequenceurServeurHttp.h"

#include <algorithm>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/AdminConfigHttp.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

namespace {

using platform::OperationHttp;

// An operation of one exchange.
class TParamEcouteServeurHttp : public TParamOperationOverlapped {
  QL_CLASSE(TParamEcouteServeurHttp, TParamOperationOverlapped)

 public:
  TParamEcouteServeurHttp(TSequenceurServeurHttp& ASequenceur, TEchangeServeurHttp* AEchange)
      : FSequenceur(ASequenceur), FEchange(AEchange) {}

 protected:
  TSequenceurServeurHttp& FSequenceur;
  // Not owned: the sequencer's list holds the exchange, so the pointer is good as long as Liberer
  // is called only when no further step of the exchange is to come.
  TEchangeServeurHttp* const FEchange;
};

// Ends a receive, whether a request came, the buffer was too small or the receive failed:
// RequeteRecue tells the three apart by the code.
class TParamReceiveHttpRequest final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamReceiveHttpRequest, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  void Terminer(int32_t ACode, uint32_t ANbOctets) override { FSequenceur.RequeteRecue(FEchange, ACode, ANbOctets); }
};

// Ends the read of one piece of the body; a new one is made for each piece, until CorpsLu stops
// reading.
class TParamReceiveRequestEntityBody final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamReceiveRequestEntityBody, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  void Terminer(int32_t ACode, uint32_t ANbOctets) override { FSequenceur.CorpsLu(FEchange, ACode, ANbOctets); }
};

// Ends the last send of an exchange, be it a whole response or the end of one sent in blocks, so
// that both reach ReponseEnvoyee, which releases the exchange.
class TParamSendHttpResponse final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamSendHttpResponse, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  void Terminer(int32_t ACode, uint32_t ANbOctets) override { FSequenceur.ReponseEnvoyee(FEchange, ACode, ANbOctets); }
};

}  // namespace

namespace SequenceurServeurHttp {
namespace {

// The headers handed to the handling; completes when it signals back.
class TParamTraiterEntetesRequete final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamTraiterEntetesRequete, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  // The code and the size are not used: what the handling decided is read from the exchange, where
  // a status of 0 means that the body is still wanted.
  void Terminer(int32_t, uint32_t) override { FSequenceur.EntetesTraites(FEchange); }
};

// The body handed to the handling; completes when it signals back.
class TParamTraiterCorpsRequete final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamTraiterCorpsRequete, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  void Terminer(int32_t, uint32_t) override { FSequenceur.CorpsTraite(FEchange); }
};

// The headers and the body that came with them, handed in one; completes
// when the handling signals back.
class TParamTraiterEntetesEtCorpsRequete final : public TParamEcouteServeurHttp {
  QL_CLASSE(TParamTraiterEntetesEtCorpsRequete, TParamEcouteServeurHttp)

 public:
  using TParamEcouteServeurHttp::TParamEcouteServeurHttp;
  void Terminer(int32_t, uint32_t) override { FSequenceur.EntetesEtCorpsTraites(FEchange); }
};

}  // namespace
}  // namespace SequenceurServeurHttp

namespace {

// The port of a "https://host:port/..." prefix; 0 for another prefix.
uint16_t PortPrefixeSecuriseHttp(const String& APrefixe) {
  // Only the prefix's letters are lowered for the comparison, so this constant has to stay in
  // lower case.
  constexpr std::u16string_view kSchema = u"https://";
  if (APrefixe.size() <= kSchema.size() ||
      !std::equal(kSchema.begin(), kSchema.end(), APrefixe.begin(),
                  [](char16_t A, char16_t B) { return A == (B >= u'A' && B <= u'Z' ? B - u'A' + u'a' : B); }))
    return 0;
  const size_t finHote = APrefixe.find(u'/', kSchema.size());
  const size_t deuxPoints = APrefixe.rfind(u':', finHote);
  if (deuxPoints == String::npos || deuxPoints < kSchema.size()) return 0;
  uint32_t port = 0;
  // The loop stops as soon as the value passes 65535, so a long run of digits cannot overflow:
  // "99999" ends at 99999 and gives 0. Without a slash finHote is npos, and the prefix's size
  // bounds the loop instead.
  for (size_t i = deuxPoints + 1; i < std::min(finHote, APrefixe.size()) && port <= 65535; ++i) {
    if (APrefixe[i] < u'0' || APrefixe[i] > u'9') return 0;
    port = port * 10 + (APrefixe[i] - u'0');
  }
  return port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

// The settings with the system's folders where the caller left them empty.
platform::TParametresServeurHttp ParametresAvecDossiers(platform::TParametresServeurHttp AParametres) {
  // Each folder is completed on its own, so a caller may set one and leave the other to the
  // system.
  if (AParametres.DossierConfiguration.empty())
    AParametres.DossierConfiguration = StringVersUtf8(DossierConfigurationServeurHttp());
  if (AParametres.DossierMagasinCertificats.empty())
    AParametres.DossierMagasinCertificats = StringVersUtf8(DossierMagasinCertificats(u"MY", true));
  return AParametres;
}

}  // namespace

// Joins the code, the system's text for it and the name of the operation that failed, so that the
// same code can be told apart from one step to another.
String MessageErreurServeurHttp(OperationHttp AOperation, int32_t ACode) {
  return Format(SequenceurServeurHttp_RS_ErreurServeurHttp, ACode, MessageSystemeErreur(ACode),
                Latin1VersString(platform::NomOperationHttp(AOperation)));
}

// Opens nothing: the settings are only completed here, and the handles are created by Initialiser.
TSequenceurServeurHttp::TSequenceurServeurHttp(String APrefixeUrl, platform::TParametresServeurHttp AParametres,
                                               IPtr<IFabriqueEchangesServeurHttp> AFabriqueEchanges,
                                               IPtr<IAbonneSequenceurServeurHttp> AAbonne,
                                               IPtr<IGestionOverlappedServeurHttp> AGestion)
    : FPrefixeUrl(std::move(APrefixeUrl)),
      FParametres(ParametresAvecDossiers(std::move(AParametres))),
      FFabriqueEchanges(std::move(AFabriqueEchanges)),
      FAbonne(std::move(AAbonne)),
      FGestion(std::move(AGestion)) {}

TSequenceurServeurHttp::~TSequenceurServeurHttp() {
  // Each exchange leaves the list before the factory frees it, and the local reference keeps it
  // alive during that call.
  while (!FListeEchanges.empty()) {
    IPtr<TEchangeServeurHttp> echange = std::move(FListeEchanges.front());
    FListeEchanges.pop_front();
    FFabriqueEchanges->LibererEchange(echange.Get());
  }
}

void TSequenceurServeurHttp::Erreur(OperationHttp AOperation, int32_t ACode) {
  FAbonne->TraiterErreur(MessageErreurServeurHttp(AOperation, ACode));
}

// Starts an operation. The parameter is registered before AAppel runs, as the call is given a
// completion tied to its overlapped, which must exist by then. The raw pointer is taken first
// because the move empties AParam; the immediate code of the call is then recorded on the
// registered parameter.
template <typename TParam, typename TAppel>
void TSequenceurServeurHttp::Demarrer(std::unique_ptr<TParam> AParam, TAppel AAppel) {
  TParam* param = AParam.get();
  AjouterParamOperation(std::move(AParam));
  param->SetResultatDebut(AAppel(TerminaisonDe(param->PtrOverlapped())), 0);
}

// Opens session, URL group, prefix and request queue in that order, since each call uses handles
// made by earlier ones. The first failure is reported and ends the method: the handles already
// open stay in their fields for Finaliser, and TraiterFinInitialisation is called only when every
// step succeeded.
void TSequenceurServeurHttp::Initialiser() {
  QL_VERIFIER_SEQUENCE(FSequence);
  platform::TBoucleEvenements& port = PortTerminaison();
  // HttpInitialize has nothing to do here: the layer needs no set-up.
  int32_t code = platform::CreerSessionServeurHttp(port, FParametres, FSession);
  if (code != platform::ERROR_SUCCESS) return Erreur(OperationHttp::CreateServerSession, code);
  code = platform::CreerGroupeUrlHttp(port, FSession, FGroupe);
  if (code != platform::ERROR_SUCCESS) return Erreur(OperationHttp::CreateUrlGroup, code);
  // A secure prefix needs a binding of its port to a certificate that can
  // serve TLS.
  if (const uint16_t portSecurise = PortPrefixeSecuriseHttp(FPrefixeUrl); portSecurise != 0) {
    try {
      // Checked before the prefix is added, so that a port with no usable certificate stops the
      // start with the text of the exception.
      TAdminConfigHttp(Utf8VersString(FParametres.DossierConfiguration)).VerifierLiaisonsCertificatsAveclePort(portSecurise);
    } catch (const Exception& e) {
      FAbonne->TraiterErreur(e.Message());
      return;
    }
  }
  code = platform::AjouterUrlGroupeHttp(port, FGroupe, StringVersUtf8(FPrefixeUrl));
  if (code != platform::ERROR_SUCCESS) {
    String message = MessageErreurServeurHttp(OperationHttp::AddUrlToUrlGroup, code);
    // These three codes get a second line that lists possible reasons and names the prefix; other
    // codes keep the plain message.
    if (code == platform::ERROR_ACCESS_DENIED || code == platform::ERROR_SHARING_VIOLATION ||
        code == platform::ERROR_ALREADY_EXISTS)
      message += u"\r\n" + Format(SequenceurServeurHttp_RS_RaisonsPossibles, FPrefixeUrl);
    FAbonne->TraiterErreur(message);
    return;
  }
  code = platform::CreerFileRequetesHttp(port, FSession, FHndReqQueue);
  if (code != platform::ERROR_SUCCESS) return Erreur(OperationHttp::CreateRequestQueue, code);
  code = platform::LierGroupeFileHttp(port, FGroupe, FHndReqQueue);
  if (code != platform::ERROR_SUCCESS) return Erreur(OperationHttp::SetUrlGroupProperty, code);
  // Passed on before the first receives are started, so that a number set before the queue existed
  // applies to them too.
  platform::InjecterEchecsReceptionHttp(port, FHndReqQueue, FEchecsAInjecter);
  for (int i = 0; i < kNombreReceptionsServeurHttp; ++i) NouvelleReception();
  FAbonne->TraiterFinInitialisation();
}

void TSequenceurServeurHttp::Finaliser() {
  QL_VERIFIER_SEQUENCE(FSequence);
  platform::TBoucleEvenements& port = PortTerminaison();
  // Closed in the reverse order of dependence: the queue, then the group bound to it, then the
  // session both were made from. The handles are references to the fields, so setting one to 0
  // below clears the field itself, even when its closing failed; a second call then skips it.
  const struct {
    platform::THandleHttp& Handle;
    OperationHttp Operation;
  } fermetures[] = {{FHndReqQueue, OperationHttp::CloseRequestQueue},
                    {FGroupe, OperationHttp::CloseUrlGroup},
                    {FSession, OperationHttp::CloseServerSession}};
  for (const auto& fermeture : fermetures) {
    if (fermeture.Handle == 0) continue;
    const int32_t code = platform::FermerHandleHttp(port, fermeture.Handle);
    if (code != platform::ERROR_SUCCESS) Erreur(fermeture.Operation, code);
    fermeture.Handle = 0;
  }
  // HttpTerminate has nothing to undo.
}

void TSequenceurServeurHttp::DemanderArret() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Set before anything is cancelled: the cancelled receives end through RequeteRecue, which asks
  // for a new receive each time, and NouvelleReception must refuse by then.
  FArretDemande = true;
  if (FHndReqQueue != 0) {
    const int32_t code = platform::AnnulerESHttp(PortTerminaison(), FHndReqQueue);
    if (code != platform::ERROR_SUCCESS) Erreur(OperationHttp::CancelIo, code);
  }
  FGestion->AnnulerTraitementsEnCours();
  for (TParamOperationOverlapped* param : ListerParamOperations()) param->SetOperationAnnulee(true);
}

void TSequenceurServeurHttp::InjecterEchecsReception(uint32_t ANombre) {
  // Kept as well as passed on: before the queue exists only the field is set, and Initialiser
  // hands it over later.
  FEchecsAInjecter = ANombre;
  if (FHndReqQueue != 0) platform::InjecterEchecsReceptionHttp(PortTerminaison(), FHndReqQueue, ANombre);
}

// No exchange can be deduced from such a signal, so it is traced and nothing else changes.
void TSequenceurServeurHttp::TraiterPtrOverlappedInconnu(TOverlapped*, int32_t, uint32_t) {
  FAbonne->TraiterTrace(ChargerChaineRessource(SequenceurServeurHttp_RS_SignalementInattendu));
}

// Lets go of an exchange. It is searched by address alone, and one no longer in the list is left
// as it is, so a second call with the same pointer does nothing. The local reference keeps the
// exchange alive until the factory has freed it.
void TSequenceurServeurHttp::Liberer(TEchangeServeurHttp* AEchange) {
  auto trouve = std::find_if(FListeEchanges.begin(), FListeEchanges.end(),
                             [AEchange](const IPtr<TEchangeServeurHttp>& AElement) { return AElement.Get() == AEchange; });
  if (trouve == FListeEchanges.end()) return;
  IPtr<TEchangeServeurHttp> echange = std::move(*trouve);
  FListeEchanges.erase(trouve);
  // The poster captured the sequencer and a bare pointer to the exchange: it is removed so that
  // someone who still holds the exchange cannot post blocks through it.
  echange->SetPosteurBlocsReponse(nullptr);
  FFabriqueEchanges->LibererEchange(echange.Get());
}

// Starts one receive on a new exchange, unless a stop was asked. The exchange is listed before the
// receive starts, so that its completion can release it through Liberer.
void TSequenceurServeurHttp::NouvelleReception() {
  if (FArretDemande) return;
  IPtr<TEchangeServeurHttp> echange = FFabriqueEchanges->CreerEchange();
  TEchangeServeurHttp* brut = echange.Get();
  FListeEchanges.push_back(std::move(echange));
  brut->SetTailleTamponRequete(0);
  brut->SetTailleTamponRequete(kTailleTamponServeurHttp);
  Recevoir(brut);
}

// Used for a first receive and for the retry with a larger buffer: it passes the request id the
// exchange holds at that moment, which the retry needs to ask for the same request.
void TSequenceurServeurHttp::Recevoir(TEchangeServeurHttp* AEchange) {
  Demarrer(std::make_unique<TParamReceiveHttpRequest>(*this, AEchange), [&](auto ATerminaison) {
    return platform::RecevoirRequeteHttp(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete(),
                                         AEchange->TamponRequete(),
                                         static_cast<uint32_t>(AEchange->TailleTamponRequete()), std::move(ATerminaison));
  });
}

// Each receive that ends with a request or a failure is replaced by a new one, which keeps their
// number constant until the stop. A buffer too small is no end: the same exchange receives again
// and keeps its place.
void TSequenceurServeurHttp::RequeteRecue(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ACode == platform::ERROR_SUCCESS) {
    AEchange->SetHeureReception(HorlogeTicksSysteme()->GetTickCountMs());
    if (LireCorpsArrive(AEchange))
      TraiterEntetesEtCorps(AEchange);
    else
      TraiterEntetes(AEchange);
    NouvelleReception();
  } else if (ACode == platform::ERROR_MORE_DATA) {
    FAbonne->TraiterTrace(ChargerChaineRessource(SequenceurServeurHttp_RS_BufferAgrandi));
    // The buffer grows by the size the completion reports: with 4096 bytes and 1000 reported, the
    // next receive has 5096.
    AEchange->SetTailleTamponRequete(AEchange->TailleTamponRequete() + ANbOctets);
    Recevoir(AEchange);
  } else {
    const String message = MessageErreurServeurHttp(OperationHttp::ReceiveHttpRequest, ACode);
    FAbonne->TraiterErreur(message);
    // With a request id there is a client to answer, and the exchange is released once that answer
    // is sent; an id of 0 means that no request was attached.
    if (AEchange->GetIdRequete() != 0) {
      AEchange->RepondreErreur(message);
      Envoyer(AEchange);
    } else {
      // No request to answer: the exchange goes.
      Liberer(AEchange);
    }
    // Another receive takes the failed one's place, so that ten stay pending.
    NouvelleReception();
  }
}

// Hands the exchange to a step of the handling. The operation is registered before the call,
// because the handling may signal it from then on. When the work is done already it is signalled
// here, so the next step is reached through the same Terminer in both cases.
template <typename TParam>
void TSequenceurServeurHttp::Confier(TEchangeServeurHttp* AEchange, TEtapeGestion AEtape) {
  auto param = std::make_unique<TParam>(*this, AEchange);
  TOverlapped* overlapped = param->PtrOverlapped();
  AjouterParamOperation(std::move(param));
  if (((*FGestion).*AEtape)(AEchange, overlapped)) SignalerPtrOverlapped(overlapped);
}

void TSequenceurServeurHttp::TraiterEntetes(TEchangeServeurHttp* AEchange) {
  Confier<SequenceurServeurHttp::TParamTraiterEntetesRequete>(AEchange,
                                                              &IGestionOverlappedServeurHttp::TraiterEntetesRequete);
}

// Tries to take the whole body from what the connection already holds, without starting an
// operation. A buffer too small is enlarged to the size reported and read once more. False leaves
// the body to LireCorps, after the headers have been handled.
bool TSequenceurServeurHttp::LireCorpsArrive(TEchangeServeurHttp* AEchange) {
  uint32_t taille = 0;
  const auto lire = [&] {
    return platform::LireCorpsRequeteHttpArrive(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete(),
                                                AEchange->TamponMorceauCorps(),
                                                static_cast<uint32_t>(AEchange->TailleTamponMorceauCorps()), taille);
  };
  int32_t code = lire();
  if (code == platform::ERROR_MORE_DATA) {
    // Sized by what the connection held: within its buffer's bound.
    AEchange->SetTailleTamponMorceauCorps(taille);
    code = lire();
  }
  // Only the end of the body proves that it is whole. If 300 bytes came and the end with them, the
  // exchange is told 300; any other code means that more may follow, or that the read failed.
  if (code != platform::ERROR_HANDLE_EOF) return false;
  AEchange->SetCorpsArrive(taille);
  return true;
}

void TSequenceurServeurHttp::TraiterEntetesEtCorps(TEchangeServeurHttp* AEchange) {
  // Armed before the handling gets the exchange, as the handler may hand over blocks of the
  // response while it runs.
  ArmerBlocsReponse(AEchange);
  Confier<SequenceurServeurHttp::TParamTraiterEntetesEtCorpsRequete>(
      AEchange, &IGestionOverlappedServeurHttp::TraiterEntetesEtCorpsRequete);
}

// Chooses between three outcomes of the single pass: the body was handled, so the response is
// sent; the headers alone set a status, so it is sent without the body; or neither, and the body
// gets its own step.
void TSequenceurServeurHttp::EntetesEtCorpsTraites(TEchangeServeurHttp* AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AEchange->CorpsTraiteAvecEntetes()) {
    CorpsTraite(AEchange);
  } else if (AEchange->GetStatut() != 0) {
    // Answered by its headers: the connection closes after the response, as
    // when a body is left unread.
    if (AEchange->TailleCorpsArrive() > 0) AEchange->SetDeconnecter(true);
    Envoyer(AEchange);
  } else {
    // The body was not handled in the pass (past its bound): it is handled
    // as a step of its own, as when it is read after the headers.
    AEchange->RecevoirCorpsArrive();
    TraiterCorps(AEchange);
  }
}

// A status set by the headers is the response, and the body is not read; with 0 the reading
// starts.
void TSequenceurServeurHttp::EntetesTraites(TEchangeServeurHttp* AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AEchange->GetStatut() != 0)
    Envoyer(AEchange);
  else
    LireCorps(AEchange);
}

void TSequenceurServeurHttp::LireCorps(TEchangeServeurHttp* AEchange) {
  // The buffer is given its size again before each read, as CorpsLu comes back here after every
  // piece it has added.
  AEchange->SetTailleTamponMorceauCorps(kTailleTamponServeurHttp);
  Demarrer(std::make_unique<TParamReceiveRequestEntityBody>(*this, AEchange), [&](auto ATerminaison) {
    return platform::RecevoirCorpsRequeteHttp(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete(),
                                              AEchange->TamponMorceauCorps(), kTailleTamponServeurHttp,
                                              std::move(ATerminaison));
  });
}

// Adds the piece just read, then reads on, hands the body over or gives up. A body read as 4000,
// 4000 and 500 bytes takes three rounds or four, depending on whether the end comes with the last
// piece or after it.
void TSequenceurServeurHttp::CorpsLu(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ACode == platform::ERROR_SUCCESS) {
    AEchange->AjouterDonneesRecues(ANbOctets);
    // Past the exchange's bound the body is not read further: the handling
    // refuses it, and the response closes the connection.
    if (AEchange->CorpsDepasseLimite())
      TraiterCorps(AEchange);
    else
      LireCorps(AEchange);
  } else if (ACode == platform::ERROR_HANDLE_EOF) {
    // The end may come with a last piece, so its bytes are added before the handling starts.
    AEchange->AjouterDonneesRecues(ANbOctets);
    TraiterCorps(AEchange);
  } else if (ACode == platform::ERROR_OPERATION_ABORTED || ACode == platform::ERROR_CONNECTION_INVALID) {
    FAbonne->TraiterTrace(ChargerChaineRessource(SequenceurServeurHttp_RS_ConnexionFermee));
    // The connection is gone, so no response is tried. No receive is started either: RequeteRecue
    // replaced this one when the request arrived.
    Liberer(AEchange);
  } else {
    const String message = MessageErreurServeurHttp(OperationHttp::ReceiveRequestEntityBody, ACode);
    FAbonne->TraiterErreur(message);
    AEchange->RepondreErreur(message);
    Envoyer(AEchange);
  }
}

void TSequenceurServeurHttp::ArmerBlocsReponse(TEchangeServeurHttp* AEchange) {
  // The blocks the handling hands come through the loop, in order, before
  // the handling's end, which is posted after them.
  // The handling holds the exchange meanwhile; the posted work holds it
  // too, the exchange never holds itself.
  AEchange->SetPosteurBlocsReponse([this, AEchange] {
    PortTerminaison().Poster([this, echange = IPtr<TEchangeServeurHttp>(AEchange)] { EnvoyerBlocs(echange.Get()); });
  });
}

void TSequenceurServeurHttp::TraiterCorps(TEchangeServeurHttp* AEchange) {
  ArmerBlocsReponse(AEchange);
  Confier<SequenceurServeurHttp::TParamTraiterCorpsRequete>(AEchange,
                                                            &IGestionOverlappedServeurHttp::TraiterCorpsRequete);
}

void TSequenceurServeurHttp::CorpsTraite(TEchangeServeurHttp* AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAbonne->TraiterTrace(ChargerChaineRessource(SequenceurServeurHttp_RS_ReponsePrete));
  Envoyer(AEchange);
}

// Sends what the handling has handed over so far: the headers once, when the batch has them, then
// the blocks in order. It runs for each posted call and once more from EnvoyerFinBlocs, so an
// empty batch is normal and sends nothing.
void TSequenceurServeurHttp::EnvoyerBlocs(TEchangeServeurHttp* AEchange) {
  TEchangeServeurHttp::TLotBlocsReponseHttp lot = AEchange->PrendreBlocsReponse();
  const platform::TIdRequeteHttp id = AEchange->GetIdRequete();
  if (lot.Entetes) {
    // The flag for more data keeps the response open after the headers; only the send in
    // EnvoyerFinBlocs, made without it, ends it.
    uint32_t drapeaux = platform::HTTP_SEND_RESPONSE_FLAG_BUFFER_DATA | platform::HTTP_SEND_RESPONSE_FLAG_MORE_DATA;
    if (AEchange->GetDeconnecter()) drapeaux |= platform::HTTP_SEND_RESPONSE_FLAG_DISCONNECT;
    // A failure shows on the blocks, and on the last one, which ends the exchange.
    static_cast<void>(platform::EnvoyerReponseHttp(PortTerminaison(), FHndReqQueue, id, drapeaux, *lot.Entetes,
                                                   [](int32_t, uint32_t) {}));
  }
  for (std::shared_ptr<const std::vector<uint8_t>>& bloc : lot.Blocs) {
    // Read before the call: its arguments have no fixed order of evaluation, and the move into the
    // closure empties bloc. The bytes stay in place, as the closure now holds them.
    const uint8_t* octets = bloc->data();
    const std::size_t taille = bloc->size();
    // Each block is freed once sent (or once its send failed).
    static_cast<void>(platform::EnvoyerCorpsEntiteHttp(PortTerminaison(), FHndReqQueue, id,
                                                       platform::HTTP_SEND_RESPONSE_FLAG_MORE_DATA, octets, taille,
                                                       [garde = std::move(bloc)](int32_t, uint32_t) {}));
  }
}

// Ends a response begun in blocks. The blocks still waiting go first, to keep the order of the
// body; then the response is either abandoned or closed by its last piece.
void TSequenceurServeurHttp::EnvoyerFinBlocs(TEchangeServeurHttp* AEchange) {
  EnvoyerBlocs(AEchange);
  if (!AEchange->BlocsReponseTermines()) {
    // The body broke after its first block: the peer must not take what
    // it got for a whole answer.
    static_cast<void>(platform::AbandonnerReponseHttp(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete()));
    FAbonne->TraiterTrace(ChargerChaineRessource(SequenceurServeurHttp_RS_ReponseRompue));
    Liberer(AEchange);
    return;
  }
  // A reference into the exchange, which stays listed until ReponseEnvoyee, so the bytes outlive
  // the send. Flags of 0 mark this piece as the last.
  const std::vector<uint8_t>& fin = AEchange->CorpsReponse();
  Demarrer(std::make_unique<TParamSendHttpResponse>(*this, AEchange), [&](auto ATerminaison) {
    return platform::EnvoyerCorpsEntiteHttp(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete(), 0, fin.data(),
                                            fin.size(), std::move(ATerminaison));
  });
}

// Every answer comes through here, errors included. Once blocks have begun the headers are
// settled, so a whole response can no longer be built and only the end is sent.
void TSequenceurServeurHttp::Envoyer(TEchangeServeurHttp* AEchange) {
  if (AEchange->BlocsReponseCommences()) {
    EnvoyerFinBlocs(AEchange);
    return;
  }
  uint32_t drapeaux = platform::HTTP_SEND_RESPONSE_FLAG_BUFFER_DATA;
  if (AEchange->GetDeconnecter()) drapeaux |= platform::HTTP_SEND_RESPONSE_FLAG_DISCONNECT;
  Demarrer(std::make_unique<TParamSendHttpResponse>(*this, AEchange), [&](auto ATerminaison) {
    return platform::EnvoyerReponseHttp(PortTerminaison(), FHndReqQueue, AEchange->GetIdRequete(), drapeaux,
                                        AEchange->ConstruireReponse(), std::move(ATerminaison));
  });
}

// The last step of an answered exchange. A failed send is traced and not retried, and the exchange
// is released in both cases.
void TSequenceurServeurHttp::ReponseEnvoyee(TEchangeServeurHttp* AEchange, int32_t ACode, uint32_t ANbOctets) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAbonne->TraiterTrace(ACode == platform::ERROR_SUCCESS
                            ? Format(SequenceurServeurHttp_RS_ReponseEnvoyee, static_cast<int64_t>(ANbOctets))
                            : MessageErreurServeurHttp(OperationHttp::SendHttpResponse, ACode));
  Liberer(AEchange);
}

}  // namespace ql
