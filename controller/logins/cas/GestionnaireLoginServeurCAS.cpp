/*
 * Carries a CAS login on the server from the client's ticket to the answer on its callback. A
 * ticket goes to the client of the requested delegation, and the outcome comes back later through
 * the subscriber FAbonne, with the call's description attached. A valid ticket then either
 * identifies a user for a login or checks that it names the user of an existing session. The login
 * path also remembers, for a limited time, which user each caller was identified as;
 * VerifierIdentifiantCAS grants a CAS identifier only against that memory. The retained
 * identifications have no lock: the entry points must run in one sequence, which FSequenceCas
 * checks.
 */
#include "controller/logins/cas/GestionnaireLoginServeurCAS.h"

#include <algorithm>
#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/delegation/cas/DelegationAuthentificationCas.h"
#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "controller/delegation/cas/LogueurCompletCas.h"
#include "data/sessions/InformationsSession.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The bound of the challenge, in milliseconds, kept within 1 s and 1 h.
int64_t DureeValiditeIdentificationCasMs() {
  // A setting of 0 gives 1000 ms, 300 gives 300000 ms and 7200 gives 3600000 ms. The option is
  // read at each call, so the bound applied to an entry is the one in force when it is tested, not
  // when it was retained.
  return int64_t{std::clamp(OptionsCommunProduits().DureeValiditeIdentificationCasSecondes, 1, 3600)} * 1000;
}

// The call's description carries its callback as a general interface. The result is nil when that
// object does not answer ICallbackLoginCas, so callers have to test it.
IPtr<ICallbackLoginCas> CallbackDe(const TIdentifiantCasAsync& AIdentifiantAppel) {
  IPtr<ICallbackLoginCas> callback;
  static_cast<void>(Supports<ICallbackLoginCas>(AIdentifiantAppel.Callback, callback));
  return callback;
}

}  // namespace

// ---- TAbonneEvenementCas ----

void TAbonneEvenementCas::SurErreur(const TIdentifiantCasAsync& AIdentifiantAppel, StringView AMessage,
                                    const TypeJournalisationEchecCASCP& /*AJournalisationEchec*/) {
  // With no manager attached the answer is dropped and the client's callback is not called.
  if (FGestionnaire != nullptr) FGestionnaire->SurErreurValidation(AIdentifiantAppel, AMessage);
}

void TAbonneEvenementCas::SurReussite(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas,
                                      const TNoeudDOM& AValidation, bool ASaml) {
  if (FGestionnaire != nullptr) FGestionnaire->SurTicketValide(AIdentifiantAppel, ATicketCas, AValidation, ASaml);
}

// ---- TGestionnaireLoginServeurCAS ----

TGestionnaireLoginServeurCAS::TGestionnaireLoginServeurCAS(
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
    IPtr<ICustomJournal> AJournal, IPtr<IGestionDelegationDAuthentification> ADelegation,
    IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IGestionDonneesLogin> ADonneesLogin,
    IPtr<IObservateurLoginServeur> AObservateur, IPtr<IHorlogeTicks> AHorloge)
    : TGestionnaireLoginServeurDelegue(std::move(ACallbacksPasserelles), std::move(AGestionBaseUTI),
                                       std::move(AGestionEvenementsLogin), std::move(AJournal), std::move(ADelegation),
                                       std::move(ASessions), std::move(AObservateur)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FDonneesLogin(std::move(ADonneesLogin)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FAbonne(Creer<TAbonneEvenementCas>(this)) {}

// The CAS client receives its own reference to the subscriber with each ticket, so the subscriber
// can outlive this object. Cutting it keeps a late answer from reaching a destroyed manager.
TGestionnaireLoginServeurCAS::~TGestionnaireLoginServeurCAS() { FAbonne->Couper(); }

// Nil covers both the absence of a delegation manager and a delegation that is not a CAS one. The
// lookup is made again when the answer arrives, so a delegation withdrawn in the meantime is
// noticed.
IPtr<IDelegationAuthentificationCas> TGestionnaireLoginServeurCAS::DelegationCas(const TGUID& AIdentifiantDelegation) {
  IPtr<IDelegationAuthentificationCas> cas;
  if (FDelegation)
    static_cast<void>(
        Supports<IDelegationAuthentificationCas>(FDelegation->GetDelegationDeParametres(dcLourd, AIdentifiantDelegation),
                                                 cas));
  return cas;
}

void TGestionnaireLoginServeurCAS::Valider(const IPtr<IDelegationAuthentificationCas>& ADelegation,
                                           const TypeLoginOffusque& ATicket,
                                           const TIdentifiantCasAsync& AIdentifiantAppel) {
  // Raised to the caller while its call runs: answering its callback from
  // inside the call would wait on the caller.
  TClientCas* client = ADelegation ? ADelegation->GetClient() : nullptr;
  if (client == nullptr) throw Exception(ChargerChaineRessource(GestionnaireLoginServeurCAS_RS_DelegationInactive));
  String paramUrl = u"/";
  TypeJournalisationEchecCASCP rapport;
  // The outcome is not read from this call: it reaches FAbonne, with AIdentifiantAppel as the only
  // link to the request. Whatever the answer needs must therefore be put in AIdentifiantAppel
  // before this point.
  client->ValiderTicket(paramUrl, ATicket.GetValeur(), IPtr<INotifEvenementCas>(FAbonne), AIdentifiantAppel, rapport);
}

void TGestionnaireLoginServeurCAS::ValiderTicketCas(const TGUID& AIdInterlocuteurLogin,
                                                    const TypeDonneesClientLogin& ADonneesClient,
                                                    const TypeLoginOffusque& ATicket,
                                                    const TGUID& AIdentifiantDelegation,
                                                    const IPtr<ICallbackLoginCas>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  // PourVerification and IdSession keep their defaults here, which sends the answer to
  // IdentifierPourLogin.
  TIdentifiantCasAsync appel;
  appel.IdInterlocuteurLogin = AIdInterlocuteurLogin;
  appel.DonneesClientLogin = ADonneesClient;
  appel.IdentifiantDelegation = AIdentifiantDelegation;
  appel.Callback = ACallback;
  Valider(DelegationCas(AIdentifiantDelegation), ATicket, appel);
}

void TGestionnaireLoginServeurCAS::ValiderTicketCasPourVerification(const TGUID& AIdSession,
                                                                    const TypeDonneesClientLogin& ADonneesClient,
                                                                    const TypeLoginOffusque& ATicket,
                                                                    const TGUID& AIdentifiantDelegation,
                                                                    const IPtr<ICallbackLoginCas>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  // Tested before the ticket is sent, because a CAS service ticket can be validated only once: a
  // request for an unknown session would spend it for nothing. The failure is raised to the
  // caller, not sent to the callback.
  if (AIdSession.EstNul() || !FSessions || !FSessions->GetSession(AIdSession))
    throw Exception(ChargerChaineRessource(GestionnaireLoginServeurCAS_RS_SessionInconnue));
  TIdentifiantCasAsync appel;
  appel.DonneesClientLogin = ADonneesClient;
  appel.IdentifiantDelegation = AIdentifiantDelegation;
  appel.Callback = ACallback;
  // This flag steers SurTicketValide to VerifierUtilisateurSession. IdInterlocuteurLogin stays
  // unset, as that path retains no identification.
  appel.PourVerification = true;
  appel.IdSession = AIdSession;
  Valider(DelegationCas(AIdentifiantDelegation), ATicket, appel);
}

void TGestionnaireLoginServeurCAS::SurErreurValidation(const TIdentifiantCasAsync& AIdentifiantAppel,
                                                       StringView AMessage) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  if (const IPtr<ICallbackLoginCas> callback = CallbackDe(AIdentifiantAppel)) callback->SurErreur(String(AMessage));
}

void TGestionnaireLoginServeurCAS::SurTicketValide(const TIdentifiantCasAsync& AIdentifiantAppel,
                                                   StringView ATicketCas, const TNoeudDOM& AValidation, bool ASaml) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  const IPtr<ICallbackLoginCas> callback = CallbackDe(AIdentifiantAppel);
  // Without a callback nobody could receive the result, so the method stops before an
  // identification is retained or a channel secret issued.
  if (!callback) return;
  // The identification's errors (CAS errors, a user base that refuses)
  // reach the client with their whole text.
  String erreur;
  try {
    if (AIdentifiantAppel.PourVerification)
      VerifierUtilisateurSession(AIdentifiantAppel, AValidation, ASaml, callback);
    else
      IdentifierPourLogin(AIdentifiantAppel, ATicketCas, AValidation, ASaml, callback);
    // Both paths have already answered the callback, refusals included; going on would send it an
    // error with an empty text as well.
    return;
  } catch (const std::bad_alloc&) {
    // Running out of memory is passed on, as building the error text would need memory again.
    throw;
  } catch (const std::exception& e) {
    erreur = MessageException(e);
  }
  // Called outside the handler, once the exception is finished with; only its copied text is still
  // needed.
  callback->SurErreur(erreur);
}

void TGestionnaireLoginServeurCAS::IdentifierPourLogin(const TIdentifiantCasAsync& AIdentifiantAppel,
                                                       StringView ATicketCas, const TNoeudDOM& AValidation, bool ASaml,
                                                       const IPtr<ICallbackLoginCas>& ACallback) {
  const IPtr<IDelegationAuthentificationCas> delegation = DelegationCas(AIdentifiantAppel.IdentifiantDelegation);
  // The delegation existed when the ticket was sent but may be gone by now; the caller's call is
  // over, so the refusal goes to the callback instead of being raised.
  if (!delegation) {
    ACallback->SurErreur(ChargerChaineRessource(GestionnaireLoginServeurCAS_RS_DelegationInactive));
    return;
  }
  // A copy, because the call's description is constant: the identified user is written into it
  // below, and the opaque data are made from the result.
  TypeDonneesClientLogin donnees = AIdentifiantAppel.DonneesClientLogin;
  const IPtr<IResultatIdentification> resultat =
      delegation->Identifier(Creer<TInformationsIdentificationUtilisateurSamlCas>(
          donnees.GenreClient, donnees.ModeDeLogin, TDocumentDOM{}, AValidation, ASaml, donnees.GenreBaseDemandee,
          donnees.IdentifiantBase));
  IPtr<IResultatIdentificationSamlCas> identification;
  // A result of another kind, a missing one and a reported failure all count as an unknown user;
  // genre and ident then stay 0 in the answer.
  const bool identifie = Supports<IResultatIdentificationSamlCas>(resultat, identification) && identification &&
                         !identification->GetEchec();
  uint8_t genre = 0;
  uint32_t ident = 0;
  if (identifie) {
    genre = identification->GetGenreUtilisateur();
    // Two numbers are kept apart: the one in the requested base goes to the callback and to the
    // retained identifications, the one in the published base goes to the gateway and the login
    // events.
    ident = identification->GetIdentUtilisateurBaseDemandee();
    donnees.GenreUtilisateur = genre;
    donnees.IdentUtilisateur = ident;
    donnees.IdentUtilisateurAnneePublication = identification->GetIdentUtilisateurBasePubliee();
    // The CAS server vouched for the user: the last step may open the
    // session.
    donnees.Authentifie = true;
    SignalerIdentification(donnees.NomCanal, donnees.IdPasserelle, AIdentifiantAppel.IdInterlocuteurLogin, genre,
                           donnees.IdentUtilisateurAnneePublication, identification->GetStrIdentite());
    RetenirIdentification(AIdentifiantAppel.IdInterlocuteurLogin, genre, ident);
    // VerifierIdentifiantCAS searches under the caller's identifier and then under its IdSource,
    // so the user is retained under both. The test only spares a second write when they are the
    // same.
    if (donnees.IdSource != AIdentifiantAppel.IdInterlocuteurLogin) RetenirIdentification(donnees.IdSource, genre, ident);
  }
  // The caller's channel takes a new secret, which only the holder of the
  // ticket can read; a channel that cannot be found raises, and the client
  // hears why.
  std::vector<uint8_t> secret = EmettreCleCanalObligatoire(FInterlocuteur, donnees.IdSource);
  // The ticket is the text from which the AES key is derived, so the client needs the ticket it
  // sent to read its new channel secret. This step also runs for an unknown user.
  const std::vector<uint8_t> secretChiffre = ChiffreurAESDepuisSecretChaine(ATicketCas)->Chiffrer(secret);
  // The plain secret is wiped as soon as its encrypted form exists; nothing below needs it.
  EffacerOctets(secret);
  // Must follow the identification, since the opaque data have to carry the user and the
  // Authentifie mark set above. They are empty without a login data manager.
  const std::vector<uint8_t> opaques = FDonneesLogin ? FDonneesLogin->CreerDonneesOpaques(donnees) : std::vector<uint8_t>{};
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurCAS.SurTicketValide (IdInterlocuteurLogin=%s) Result=%s "
                            u"(AGenreUtilisateur=%d, AIdentUtilisateur=%d)",
                            AIdentifiantAppel.IdInterlocuteurLogin.EnTexte(),
                            StrResultatReponseLogin(identifie ? RRL_LoginOk : RRL_LoginInconnu), genre, ident));
  // SurReussite means that the exchange with CAS was completed, not that the user is admitted: an
  // unknown user arrives here too, with RRL_LoginInconnu and 0, 0.
  ACallback->SurReussite(identifie ? RRL_LoginOk : RRL_LoginInconnu, genre, ident, opaques, secretChiffre);
}

void TGestionnaireLoginServeurCAS::VerifierUtilisateurSession(const TIdentifiantCasAsync& AIdentifiantAppel,
                                                              const TNoeudDOM& AValidation, bool ASaml,
                                                              const IPtr<ICallbackLoginCas>& ACallback) {
  // Looked up again although it was checked before the ticket was sent, because the session can
  // end while the CAS server is answering.
  const IPtr<ISessionUtilisateur> session = FSessions ? FSessions->GetSession(AIdentifiantAppel.IdSession) : nullptr;
  if (!session) {
    ACallback->SurErreur(ChargerChaineRessource(GestionnaireLoginServeurCAS_RS_SessionInconnue));
    return;
  }
  const IPtr<IDelegationAuthentificationCas> delegation = DelegationCas(AIdentifiantAppel.IdentifiantDelegation);
  if (!delegation) {
    ACallback->SurErreur(ChargerChaineRessource(GestionnaireLoginServeurCAS_RS_DelegationInactive));
    return;
  }
  const TypeDescripteurAcces& acces = session->GetDescripteurAcces();
  TypeGenreApplicationQuorlane genreClient = AIdentifiantAppel.DonneesClientLogin.GenreClient;
  IPtr<IInformationsSessionClientExecutable> information;
  // The application kind recorded in the session wins over the one the caller declared, which
  // serves only when the session has no such information.
  if (session->GetExtensions().TryGet<IInformationsSessionClientExecutable>(information) && information)
    genreClient = information->GetGenreApplication();
  const TypeDonneesClientLogin& donnees = AIdentifiantAppel.DonneesClientLogin;
  const IPtr<IResultatIdentification> resultat =
      delegation->Identifier(Creer<TInformationsIdentificationUtilisateurSamlCas>(
          genreClient, donnees.ModeDeLogin, TDocumentDOM{}, AValidation, ASaml, donnees.GenreBaseDemandee,
          donnees.IdentifiantBase));
  IPtr<IResultatIdentificationSamlCas> identification;
  // Kind and number must both be the session's. For a session of kind 0 and user 42, a ticket
  // naming user 43 falls through to the last line and is answered RRL_LoginInconnu with 0, 0. The
  // cast brings the session's signed identifier to the unsigned form of the identification.
  if (Supports<IResultatIdentificationSamlCas>(resultat, identification) && identification &&
      identification->GetGenreUtilisateur() == acces.GenreUtilisateur &&
      identification->GetIdentUtilisateurBaseDemandee() == static_cast<uint32_t>(acces.IdentUtilisateur)) {
    // The right user can still be refused when the identification reports a failure. No opaque
    // data or secret go with the answer, since the session already exists and its channel is left
    // as it is.
    ACallback->SurReussite(identification->GetEchec() ? RRL_LoginInconnu : RRL_LoginOk, acces.GenreUtilisateur,
                           static_cast<uint32_t>(acces.IdentUtilisateur), {}, {});
    return;
  }
  ACallback->SurReussite(RRL_LoginInconnu, 0, 0, {}, {});
}

TypeResultatReponseLogin TGestionnaireLoginServeurCAS::VerifierIdentifiantCAS(
    const TGUID& AIdInterlocuteur, const TypeDonneesClientLogin& ADonneesClient, const TGUID& AIdPasserelle,
    TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefi,
    const std::vector<uint8_t>& ADefiChiffre, TypeModeDeLogin AModeDeLogin, uint8_t& AGenreUtilisateur,
    uint32_t& AIdentUtilisateur, uint32_t& AIdentUtilisateurBasePubliee, String& AIdentifiantCas) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  // The outputs are cleared first and filled only at the end, so a refusal leaves them neutral.
  // What the logger finds stays in local variables until then.
  AGenreUtilisateur = 0;
  AIdentUtilisateur = 0;
  AIdentUtilisateurBasePubliee = 0;
  AIdentifiantCas.clear();
  // A missing logger, or one that is not a TLogueurCompletCas, gives nil here and ends as an
  // unknown login.
  auto* logueur = dynamic_cast<TLogueurCompletCas*>(ChercherLogueur(AGenreClient, AModeDeLogin, ML_Standard));
  String identite;
  TypeSecretAuthentification secret;
  uint8_t genre = 0;
  uint32_t ident = 0;
  uint32_t identPubliee = 0;
  String identifiantCas;
  const bool reconnu = logueur != nullptr &&
                       logueur->IdentifierUtilisateurCas(AGenreClient, ADefi, ADefiChiffre, AModeDeLogin, genre, ident,
                                                         identPubliee, identite, secret, identifiantCas);
  // Knowing a CAS identifier proves nothing: only the user a ticket
  // validation gave this caller is granted.
  const bool valide = reconnu && (IdentificationRetenue(AIdInterlocuteur, genre, ident) ||
                                  IdentificationRetenue(ADonneesClient.IdSource, genre, ident));
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurCAS.VerifierIdentifiantCAS (IdInterlocuteur=%s) Result=%s",
                            AIdInterlocuteur.EnTexte(), StrResultatReponseLogin(valide ? RRL_LoginOk : RRL_LoginInconnu)));
  // An identifier that is not recognised and one recognised without a matching retained
  // identification give the same answer, and no event is signalled for either.
  if (!valide) return RRL_LoginInconnu;
  AGenreUtilisateur = genre;
  AIdentUtilisateur = ident;
  AIdentUtilisateurBasePubliee = identPubliee;
  AIdentifiantCas = identifiantCas;
  SignalerIdentification(ADonneesClient.NomCanal, AIdPasserelle, AIdInterlocuteur, genre, identPubliee, identite);
  return RRL_LoginOk;
}

void TGestionnaireLoginServeurCAS::SignalerIdentification(const String& ANomCanal, const TGUID& AIdPasserelle,
                                                          const TGUID& AIdInterlocuteur, uint8_t AGenreUtilisateur,
                                                          uint32_t AIdentUtilisateurBasePubliee,
                                                          const String& AIdentite) {
  // The callback is used only when the gateway was found. The same flag, negated, tells the event
  // subscribers that the client came without a gateway.
  IPtr<ICallbackPasserelleLogin> callback;
  const bool viaPasserelle = ChercherCallbackPasserelle(AIdPasserelle, callback);
  if (viaPasserelle)
    callback->SignalerReponseIdentificationClient(ANomCanal, AIdInterlocuteur, RRL_LoginOk, AGenreUtilisateur,
                                                  AIdentUtilisateurBasePubliee, AIdentite);
  // The identification is announced before the authentication, both among the events and to the
  // gateway. The gateway's authentication answer comes last, after the events have run.
  if (FGestionEvenementsLogin) {
    auto& invocateurs = FGestionEvenementsLogin->GetGestionnaireInvocateurs();
    invocateurs.GetInvocateur<TEvenementReponseIdentificationServeur>()->Invocateur()(
        ANomCanal, AIdInterlocuteur, !viaPasserelle, AGenreUtilisateur, AIdentUtilisateurBasePubliee, AIdentite,
        RRL_LoginOk);
    invocateurs.GetInvocateur<TEvenementReponseAuthentificationServeur>()->Invocateur()(ANomCanal, AIdInterlocuteur,
                                                                                        !viaPasserelle, RRL_LoginOk);
  }
  if (viaPasserelle) callback->SignalerReponseAuthentificationClient(ANomCanal, AIdInterlocuteur, RRL_LoginOk);
}

void TGestionnaireLoginServeurCAS::RetenirIdentification(const TGUID& AIdAppelant, uint8_t AGenreUtilisateur,
                                                         uint32_t AIdentUtilisateur) {
  // Callers without an identifier would all share the null key, and one could then be granted the
  // user identified for another.
  if (AIdAppelant.EstNul()) return;
  const int64_t maintenant = FHorloge->GetTickCountMs();
  const int64_t duree = DureeValiditeIdentificationCasMs();
  // An entry exactly as old as the bound is kept. With a bound of 300000 ms, one retained at 1000
  // is still there at 301000 and goes at 301001.
  std::erase_if(FIdentificationsRetenues,
                [&](const auto& AEntree) { return maintenant - AEntree.second.InstantMs > duree; });
  // Keeps the map within its maximum after expired entries have gone. A caller already present is
  // exempt, as its entry is replaced and the map does not grow; otherwise the oldest entry makes
  // room.
  if (FIdentificationsRetenues.size() >= kNombreMaxIdentificationsCasRetenues &&
      !FIdentificationsRetenues.contains(AIdAppelant)) {
    const auto plusAncienne =
        std::min_element(FIdentificationsRetenues.begin(), FIdentificationsRetenues.end(),
                         [](const auto& A, const auto& B) { return A.second.InstantMs < B.second.InstantMs; });
    FIdentificationsRetenues.erase(plusAncienne);
  }
  // Each caller has one entry: a new identification replaces the previous user and restarts the
  // delay.
  FIdentificationsRetenues[AIdAppelant] = {AGenreUtilisateur, AIdentUtilisateur, maintenant};
}

bool TGestionnaireLoginServeurCAS::IdentificationRetenue(const TGUID& AIdAppelant, uint8_t AGenreUtilisateur,
                                                         uint32_t AIdentUtilisateur) {
  const auto entree = FIdentificationsRetenues.find(AIdAppelant);
  if (AIdAppelant.EstNul() || entree == FIdentificationsRetenues.end()) return false;
  // Expired entries are purged only when another identification is retained, so the age has to be
  // tested here too, with the same strict comparison.
  if (FHorloge->GetTickCountMs() - entree->second.InstantMs > DureeValiditeIdentificationCasMs()) {
    FIdentificationsRetenues.erase(entree);
    return false;
  }
  // The kind counts as much as the number: user 42 of kind 0 does not match user 42 of kind 1. A
  // match neither removes the entry nor renews its instant.
  return entree->second.GenreUtilisateur == AGenreUtilisateur && entree->second.IdentUtilisateur == AIdentUtilisateur;
}

}  // namespace ql
