/*
 * Serves the CAS login steps to clients and delegates the ticket and identifier checks to
 * FGestionnaireCAS. A client reads the available delegations from GetConfiguration, then exchanges
 * channel messages through EchangeTLS, and VerifierTicketCAS takes the ticket out of that channel
 * by caller and AIdUsage. The outcome of a ticket check goes to an ICallbackLoginCas, whereas
 * VerifierIdentifiantCAS answers directly and replaces the caller's opaque login data. Both of
 * these login steps first pass through LireDonneesLogin, which ties the opaque data to the
 * interlocutor it was made for.
 */
#include "controller/servicesdistants/cas/ServiceLoginCAS.h"

#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/cas/DelegationAuthentificationCas.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginCAS)

namespace {

// The options of the CAS steps before the session, under the fixed key as
// the other login services' steps.
constexpr uint32_t kOptionsEtapesLoginCAS = kOptionsEtapesServiceLogin;

// LoginDirect decides first: with LoginDirect false and DirectToutLeTemps true the result is still
// ac_Jamais. Only when direct login is allowed does the second flag choose between ac_ToutLeTemps
// and ac_PasDeReponse.
TypeAuthentificationControleur LoginAlternatifCas(const TypeParamAuthCas& AParam) {
  if (!AParam.LoginDirect) return ac_Jamais;
  return AParam.DirectToutLeTemps ? ac_ToutLeTemps : ac_PasDeReponse;
}

}  // namespace

// The base class gets a copy of AGestionnaire, because the same pointer is moved into
// FGestionnaireCAS afterwards; moving it in the base initializer would leave that field null.
// FCanaux is built from FInterlocuteur and FDelegation, so both must be initialised before it.
TServiceLoginCAS::TServiceLoginCAS(TListeProxiesServicesInvocables* AListeProxies,
                                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                   IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeurCAS> AGestionnaire,
                                   IPtr<ICustomJournal> AJournal, IPtr<IGestionDelegationDAuthentification> ADelegation,
                                   IPtr<IGestionDonneesLogin> ADonneesLogin,
                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                   IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), std::move(ADonneesLogin),
                  std::move(AHorloge)),
      FGestionnaireCAS(std::move(AGestionnaire)),
      FDelegation(std::move(ADelegation)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      // The channel carries one TypeDataLoginCas: its GUID and a bounded
      // ticket.
      FCanaux(FInterlocuteur, FDelegation, u"CAS", 16 + kTailleMaxJetonDataLogin) {}

TServiceLoginCAS::~TServiceLoginCAS() = default;

void TServiceLoginCAS::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginCAS>();
  // Options are attached by method name, so a step added to the interface has to be listed here to
  // travel like the others. SeLoguer and SeDeloguer take their own option words below.
  for (const char16_t* nom : {u"InitialiserLogin", u"EchangeTLS", u"VerifierTicketCAS", u"VerifierIdentifiantCAS"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsEtapesLoginCAS;
  info->MethodeParNom(u"SeLoguer")->AutorisationsSpeciales = kOptionsSeLoguerServiceLogin;
  info->MethodeParNom(u"SeDeloguer")->AutorisationsSpeciales = kOptionsSeDeloguerServiceLogin;
  // The callback's answers travel under the fixed key as the login steps
  // do: a login's answer reaches a client whose channel has no key yet, and
  // hands it the key its channel takes at the same moment.
  IPtr<TInfoServiceInvocable> infoCallback = TInfoServiceInvocableAuto::Create<ICallbackLoginCas>();
  for (const char16_t* nom : {u"SurReussite", u"SurErreur"})
    infoCallback->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsEtapesLoginCAS;
  // Both methods receive their callback under the parameter name ACallback. Each gets its own
  // serializer, but they share one infoCallback, whose options are already set at this point.
  for (const char16_t* nom : {u"VerifierTicketCAS", u"ValiderTicketCasPourVerificationUtilisateur"})
    info->MethodeParNom(nom)->DeclarerSerialisateurParametre(
        u"ACallback", Creer<TSerialisateurParametreCallback>(infoCallback, FFabriqueInvocateurs));
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

// Returns null when there is no delegation manager or when it lists no CAS delegation for dcLourd.
// If delegations exist but all are skipped in the loop, the result is an empty configuration, not
// null, so callers must handle both.
TObjetPossede<TConfigurationGestionnaireLogin> TServiceLoginCAS::GetConfiguration() {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  if (!FDelegation) return nullptr;
  TypeProtocolesDelegation protocoles;
  protocoles.Inclure(daCAS);
  const TListeDelegations delegations = FDelegation->GetDelegations(dcLourd, protocoles);
  if (delegations.empty()) return nullptr;
  TObjetPossede<TConfigurationGestionnaireLoginCAS> configuration =
      CreerPossede<TConfigurationGestionnaireLoginCAS>(false);
  for (const IPtr<IDelegationAuthentification>& delegation : delegations) {
    // Relies on the protocol filter above: only daCAS was asked for, so each delegation is
    // expected to offer the CAS interface.
    const auto cas = InterfaceExigee<IDelegationAuthentificationCas>(delegation);
    const IPtr<IParametresDelegationAuthentification> parametres = FDelegation->GetParametres(daCAS, cas->GetId());
    // A delegation without parameters, or with inactive ones, is left out without an error, and
    // the loop goes on to the next.
    if (!parametres || !parametres->GetActif()) continue;
    const TypeParamAuthCas param = cas->GetParamAuthCas();
    const String urlService = cas->GetUrlService();
    TypeUrlDecomposee url;
    // A service URL that can't be parsed gives an empty domain; the delegation is still added.
    const String domaine = url.TrySetUrlComplete(urlService) ? url.NomServeur : String();
    configuration->Ajouter(param.GetUrlAuthServeurCas(urlService, u"/"), domaine, LoginAlternatifCas(param),
                           cas->GetId(), parametres->GetModesDeLogin());
  }
  return configuration;
}

// The channel is looked up by the calling interlocutor, not by anything in the message. The caller
// and AIdUsage together are what VerifierTicketCAS later uses to fetch the data, so both steps
// must come from the same interlocutor.
std::vector<uint8_t> TServiceLoginCAS::EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  return FCanaux.Echanger(IdAppelant(), ADonnees, AIdUsage);
}

// Turns the opaque block back into login data and checks who presents it. An unreadable block only
// raises the error; a readable one whose IdSource is another interlocutor also blocks the caller.
// Both cases raise the same message, so the caller can't tell from it which check failed.
TypeDonneesClientLogin TServiceLoginCAS::LireDonneesLogin(const std::vector<uint8_t>& AOctets, const TGUID& AIdAppelant) {
  TypeDonneesClientLogin donnees;
  if (!FDonneesLogin->LireDonneesOpaques(AOctets, donnees))
    throw Exception(ChargerChaineRessource(ServiceLoginCAS_RS_ErreurInterneLogin));
  if (donnees.IdSource != AIdAppelant) {
    BloquerAppelant(AIdAppelant);
    throw Exception(ChargerChaineRessource(ServiceLoginCAS_RS_ErreurInterneLogin));
  }
  return donnees;
}

// The login data and the callback are checked before the channel is touched, so a refused call
// never reaches FCanaux.Prendre. This method returns no outcome of its own: the manager is given
// ACallback to report it.
void TServiceLoginCAS::VerifierTicketCAS(std::vector<uint8_t>& ADonneesOpaquesLogin, uint32_t AIdUsage,
                                         const IPtr<ICallbackLoginCas>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  const TGUID appelant = IdAppelant();
  const TypeDonneesClientLogin donnees = LireDonneesLogin(ADonneesOpaquesLogin, appelant);
  if (!ACallback) throw Exception(ChargerChaineRessource(ServiceLoginCAS_RS_CallbackAbsent));
  std::vector<uint8_t> clair = FCanaux.Prendre(appelant, AIdUsage);
  const TypeDataLoginCas data = TypeDataLoginCas::Create(clair);
  // The decoded bytes contain the ticket, so they are wiped once data has been built from them.
  // The journal line below names the caller and the delegation but leaves the ticket out.
  EffacerOctets(clair);
  if (FJournal)
    FJournal->Ecrire(Format(u"TServiceLoginCAS.VerifierTicketCAS (IdInterlocuteur=%s, IdParametresDelegation=%s)",
                            appelant.EnTexte(), data.IdParametresDelegation.EnTexte()));
  if (FGestionnaireCAS)
    FGestionnaireCAS->ValiderTicketCas(appelant, donnees, data.TicketCas, data.IdParametresDelegation, ACallback);
}

// Checks a ticket without opaque login data or a channel: the ticket comes directly as a
// parameter, and nothing is compared with the calling interlocutor.
void TServiceLoginCAS::ValiderTicketCasPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                   const TypeLoginOffusque& ATicketCas,
                                                                   const TGUID& AIdentifiantDelegation,
                                                                   const IPtr<ICallbackLoginCas>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  if (!ACallback) throw Exception(ChargerChaineRessource(ServiceLoginCAS_RS_CallbackAbsent));
  // Only the login mode and the requested base are filled in; the other fields keep their
  // defaults, so the manager mustn't expect a source or a user here.
  TypeDonneesClientLogin donnees;
  donnees.ModeDeLogin = AModeLogin;
  donnees.GenreBaseDemandee = GBD_BasePubliee;
  const IPtr<ISessionUtilisateur> session = GetSession();
  // Without a current session the manager receives a default TGUID instead of a refusal; handling
  // that case is left to it.
  const TGUID idSession = session ? session->GetIdSession() : TGUID{};
  if (FGestionnaireCAS)
    FGestionnaireCAS->ValiderTicketCasPourVerification(idSession, donnees, ATicketCas, AIdentifiantDelegation,
                                                       ACallback);
}

// Checks a CAS identifier and answers in the same call. On RRL_LoginOk the caller gets the user's
// kind and number plus an encrypted channel secret; on any other result these come back as zero,
// zero and empty. In both cases ADonneesOpaquesLogin is replaced, so the client must continue with
// the returned block.
TypeResultatReponseLogin TServiceLoginCAS::VerifierIdentifiantCAS(std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                                  const std::vector<uint8_t>& ADonneesOpaquesChiffrees,
                                                                  uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                                  std::vector<uint8_t>& ASecretChiffrementChiffre) {
  QL_VERIFIER_SEQUENCE(FSequenceCas);
  // The outputs are cleared before anything can throw, so values the caller passed in don't
  // survive a failure.
  AGenreUtilisateur = 0;
  AIdUtilisateur = 0;
  ASecretChiffrementChiffre.clear();
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees = LireDonneesLogin(ADonneesOpaquesLogin, appelant);
  uint32_t identPubliee = 0;
  String identifiantCas;
  // This default stands when there is no manager, so the login then fails as unknown instead of
  // succeeding.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  if (FGestionnaireCAS)
    resultat = FGestionnaireCAS->VerifierIdentifiantCAS(
        appelant, donnees, donnees.IdPasserelle, donnees.GenreClient, ADonneesOpaquesLogin, ADonneesOpaquesChiffrees,
        donnees.ModeDeLogin, AGenreUtilisateur, AIdUtilisateur, identPubliee, identifiantCas);
  if (resultat == RRL_LoginOk) {
    // A key is issued only after a successful check. It is encrypted under a key derived from
    // identifiantCas, which the manager filled in, so reading it takes the same identifier; the
    // clear copy is then wiped.
    std::vector<uint8_t> secret = EmettreCleCanalAppelant(FInterlocuteur);
    ASecretChiffrementChiffre = ChiffreurAESDepuisSecretChaine(identifiantCas)->Chiffrer(secret);
    EffacerOctets(secret);
  } else {
    // The manager may have written a user before refusing. Resetting the three values keeps that
    // user out of both the answer and the login data rebuilt below.
    AGenreUtilisateur = 0;
    AIdUtilisateur = 0;
    identPubliee = 0;
  }
  donnees.GenreUtilisateur = AGenreUtilisateur;
  donnees.IdentUtilisateur = AIdUtilisateur;
  donnees.IdentUtilisateurAnneePublication = identPubliee;
  // Recomputed from this result alone, so a failed check also withdraws an Authentifie flag that
  // was true in the block received.
  donnees.Authentifie = resultat == RRL_LoginOk;
  ADonneesOpaquesLogin = FDonneesLogin->CreerDonneesOpaques(donnees);
  return resultat;
}

}  // namespace ql
