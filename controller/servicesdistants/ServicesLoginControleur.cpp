/*
 * Runs the server side of a login as a chain of calls tied together by one opaque block that the
 * client carries from step to step. Each step reads the block, checks that its caller started it,
 * hands the decision to the login manager, then issues a renewed block where the state has
 * changed. Ciphers cannot travel in the block, so the service keeps them between identification
 * and authentication and the block holds only their number. The session opens last, and only from
 * a block that authentication has marked. Around this chain stand the direct delivery of tokens,
 * the storing of server processes' logins, and a front that opens and closes HTTP users' sessions
 * through the same login service.
 */
#include "controller/servicesdistants/ServicesLoginControleur.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "data/sessions/InformationsSession.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/traces/EchappementJournal.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

// The asynchronous interface gets only its rights table here, because this service's header
// declares those rights while the interface itself comes from comm/interlocuteurs.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginQuorlane)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginQuorlane)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginQuorlaneAsync)

namespace {

// Lets the journal lines show an enumeration value by its declared name instead of its number.
template <class TEnum>
String NomValeurServiceLogin(TEnum AValeur) {
  return TypeInfo<TEnum>()->NomValeur(AValeur);
}

// A text the client chose, kept on one journal line.
String TexteClientServiceLogin(const String& ATexte) {
  // The escaped copy is used only when the call reports true; otherwise the text goes back as it
  // came.
  String echappe;
  return EchapperSurUneLigne(ATexte, echappe) ? echappe : ATexte;
}

// The channel the caller came through, as the JSON text of its description
// (empty without one), and the gateway that relays it (null without one).
void CanalEtPasserelleDeLAppelant(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdAppelant,
                                  String& ANomCanal, TGUID& AIdPasserelle) {
  // Both outputs are reset before the first exit, so a missing interlocutor or a route without a
  // protected channel leaves an empty name and a null gateway, not the caller's earlier values.
  ANomCanal.clear();
  AIdPasserelle = TGUID{};
  if (!AInterlocuteur) return;
  const std::vector<TypeInfoEtapeItineraire> itineraire = AInterlocuteur->GetItineraire(AIdAppelant);
  IPtr<IRefJsonObject> info;
  // The description is dumped without indentation, hence on one line, and the replace handler
  // turns invalid UTF-8 into the replacement character; with the library's default handler such a
  // byte would raise and stop the login.
  if (InfoProtectionCanal(itineraire, info) && info && info->GetJsonObject() != nullptr)
    ANomCanal = Utf8VersString(info->GetJsonObject()->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  (void)IdRelaisApresCanal(itineraire, AIdPasserelle);
}

}  // namespace

// ---- TServiceLogin ----

TServiceLogin::TServiceLogin(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                             IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeur> AGestionnaire,
                             IPtr<ICustomJournal> AJournal, IPtr<IGestionDonneesLogin> ADonneesLogin,
                             IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaire(std::move(AGestionnaire)),
      FJournal(std::move(AJournal)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  // The store is made in the body and not in the initialiser list because it needs FHorloge. The
  // class declares FDonneesLogin before FHorloge, and members are initialised in declaration
  // order, so a store built in the list would receive a clock that is not set yet.
  FDonneesLogin =
      ADonneesLogin ? std::move(ADonneesLogin) : IPtr<IGestionDonneesLogin>(Creer<TGestionDonneesLogin>(FHorloge));
}

// The caller belongs to the request being served, so it is asked for in each call and not kept in
// a field. Without an interlocutor it is the null GUID.
TGUID TServiceLogin::IdAppelant() const { return FInterlocuteur ? FInterlocuteur->GetIdAppelant() : TGUID{}; }

void TServiceLogin::BloquerAppelant(const TGUID& AIdAppelant) {
  // Blocking belongs to the concrete TInterlocuteur and not to the interface, hence the cast. With
  // no interlocutor, or one of another class, nothing is blocked here, so the calling methods also
  // return their own refusal and do not count on the block alone.
  if (auto* interlocuteur = dynamic_cast<TInterlocuteur*>(FInterlocuteur.Get()))
    interlocuteur->BloquerSource(AIdAppelant, 0,
                                 ChargerChaineRessource(ServicesLoginControleur_RS_AuthentificationInterdite));
}

// Common entry check of the steps that receive a block. A false result means the caller has
// already been blocked, so the calling method only has to leave with its refusal.
bool TServiceLogin::LireDonneesDeLAppelant(const std::vector<uint8_t>& AOctets, const TGUID& AIdAppelant,
                                           TypeDonneesClientLogin& ADonnees) {
  // The source is compared only once the block has been read, since ADonnees means nothing before
  // that. The comparison ties a block to the interlocutor that started it: one started by A and
  // presented by B reads correctly but is still refused.
  if (FDonneesLogin->LireDonneesOpaques(AOctets, ADonnees) && ADonnees.IdSource == AIdAppelant) return true;
  // Data that was read but belongs to another interlocutor is wiped, so the calling method cannot
  // go on with its user or its authenticated mark.
  ADonnees = TypeDonneesClientLogin{};
  BloquerAppelant(AIdAppelant);
  return false;
}

// Records what the client asks for without looking up a user. The channel, the gateway and the
// caller come from the interlocutor instead, and the later steps take the channel and gateway from
// the block without reading the route again.
std::vector<uint8_t> TServiceLogin::InitialiserLogin(TypeGenreApplicationQuorlane AGenreClient,
                                                     TypeProduitQuorlane AGenreProduit, TypeModeDeLogin AModeLogin,
                                                     TypeMethodeDeLogin AMethodeLogin, const String& AGUIDService,
                                                     TypeGenreBaseDemandee AGenreBaseDemandee,
                                                     const String& AIdentifiantBase, uint32_t AIdentServeurDonnees) {
  const TGUID appelant = IdAppelant();
  String nomCanal;
  TGUID passerelle;
  CanalEtPasserelleDeLAppelant(FInterlocuteur, appelant, nomCanal, passerelle);
  const TypeDonneesClientLogin donnees = TypeDonneesClientLogin::Create(
      nomCanal, passerelle, appelant, AGenreClient, AGenreProduit, AGUIDService, AModeLogin, AMethodeLogin,
      AGenreBaseDemandee, AIdentifiantBase, AIdentServeurDonnees);
  std::vector<uint8_t> opaques = FDonneesLogin->CreerDonneesOpaques(donnees);
  // The manager is told once the block has been made, so a failure to make it announces no login.
  if (FGestionnaire) FGestionnaire->SignalerInitialisationLogin(nomCanal, passerelle, appelant);
  return opaques;
}

TypeResultatReponseLogin TServiceLogin::SeLoguer(
    TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton, const TGUID& AJetonRelogin,
    const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
    const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
    const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, const std::vector<uint8_t>& ADonneesOpaques,
    TypeStatutConnexion& AStatutObtenu, bool& ARetrogradeEnConsult, TGUID& AJetonObtenu,
    TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) {
  // The refusal values are set before anything can fail, so a path that does not reach the
  // manager's Loguer still answers with no status, no downgrade and a null token.
  AStatutObtenu = NonAutorise;
  ARetrogradeEnConsult = false;
  AJetonObtenu = TGUID{};
  if (FJournal)
    FJournal->Ecrire(Format(u"TServiceLogin.SeLoguer (AStatutDemande=%s, ADemanderJeton=%s)",
                            NomValeurServiceLogin(AStatutDemande), NomValeurServiceLogin(ADemanderJeton)));
  // This answer stands in three cases: the block is refused, it is not authenticated, or there is
  // no manager. The client gets the same result for each.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  {
    // The braces end the indentation before the result is written, so the closing line stands at
    // the level of the opening one.
    const TIndentationJournal indentation(FJournal);
    const TGUID appelant = IdAppelant();
    TypeDonneesClientLogin donnees;
    // The outcome is kept because a block that fails to read has already blocked the caller; only
    // one that reads but is not authenticated has to be blocked below.
    const bool lues = LireDonneesDeLAppelant(ADonneesOpaques, appelant, donnees);
    // Only a login that proved who it is goes on: data that was merely
    // started or identified, or whose authentication failed, opens nothing.
    if (lues && !donnees.Authentifie)
      BloquerAppelant(appelant);
    else if (lues && FGestionnaire)
      resultat = FGestionnaire->Loguer(
          donnees.NomCanal, donnees.IdPasserelle, appelant, FInterlocuteur, donnees.GenreClient, donnees.GenreProduit,
          donnees.GenreClientMetier, donnees.ModeDeLogin, donnees.MethodeDeLogin, donnees.GenreUtilisateur,
          donnees.IdentUtilisateur, donnees.IdentUtilisateurAnneePublication, donnees.IdentServeurDonnees,
          AStatutDemande, ADemanderJeton, AJetonRelogin, AIdentifiantSystemeSourceConnexion,
          AAnciensIdentifiantsSystemeSourceConnexion, AJetonReconnexionDoubleAuth, AStatutObtenu, ARetrogradeEnConsult,
          AJetonObtenu, AInfosIHMSecurisationCompte);
  }
  if (FJournal)
    FJournal->Ecrire(Format(u"TServiceLogin.SeLoguer (AStatutObtenu=%s, AJetonLogin=%s) Result=%s",
                            NomValeurServiceLogin(AStatutObtenu), AJetonObtenu.EnTexte(),
                            StrResultatReponseLogin(resultat)));
  return resultat;
}

void TServiceLogin::SeDeloguer(const TGUID& AIdSession) {
  // A null session or a missing manager skips only the closing of sessions; the channel key is
  // removed in either case. The removal comes last because it can raise, and by then the sessions
  // have been closed.
  if (!AIdSession.EstNul() && FGestionnaire) FGestionnaire->Deloguer(AIdSession, IdAppelant(), FInterlocuteur);
  EffacerCleCanalAppelant(FInterlocuteur);
}

// ---- TServiceLoginQuorlane ----

TServiceLoginQuorlane::TServiceLoginQuorlane(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeurQuorlane> AGestionnaire,
    IPtr<ICustomJournal> AJournal, IPtr<IMemorisationLoginsServices> AMemorisation, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), nullptr, AHorloge),
      FGestionnaireQuorlane(std::move(AGestionnaire)),
      FMemorisation(std::move(AMemorisation)),
      FChiffreurs(AHorloge) {}

// Attaches the remote options to the five login operations by name. The names are plain text that
// the compiler does not check against the interface, so renaming an operation means changing it
// here as well. The other operations keep the options their description gives them.
void TServiceLoginQuorlane::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginQuorlane>();
  for (const char16_t* nom : {u"InitialiserLogin", u"IdentifierUtilisateur", u"AuthentifierUtilisateur"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsEtapesServiceLogin;
  info->MethodeParNom(u"SeLoguer")->AutorisationsSpeciales = kOptionsSeLoguerServiceLogin;
  // The logout's value is the steps' 0x100 with 0x20000 added, whereas the value of SeLoguer
  // shares no bit with either.
  info->MethodeParNom(u"SeDeloguer")->AutorisationsSpeciales = kOptionsSeDeloguerServiceLogin;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

// The incoming block serves twice: it is decoded into donnees, and its raw bytes go to the manager
// as the challenge the client answered. It must therefore stay unchanged until the manager has
// replied, and is replaced only at the end. The early exits return the default answer, with both
// modes 0 and an empty salt, and leave the block as it was.
TypeReponseIdentificationUtilisateurLoginQuorlane TServiceLoginQuorlane::IdentifierUtilisateur(
    std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) {
  TypeReponseIdentificationUtilisateurLoginQuorlane reponse;
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees;
  if (!LireDonneesDeLAppelant(ADonneesOpaquesLogin, appelant, donnees)) return reponse;
  // A second identification on the same login data is refused, after an
  // unknown login's as after a known one's.
  if (donnees.IdentUtilisateur != 0 || donnees.IdChiffreurDefiAuth != 0 || donnees.Authentifie) {
    BloquerAppelant(appelant);
    return reponse;
  }
  // The service GUID and the database identifier are free text from InitialiserLogin, so they are
  // escaped before being written; a line break in one of them would otherwise start what looks
  // like a new journal entry.
  if (FJournal)
    FJournal->Ecrire(
        Format(u"TServiceLoginQuorlane.DemanderIdentification (AModeLogin=%s, AMethodeLogin=%s, "
               u"AGUIDService=%s, AGenreBaseDemandee=%s, AIdentifiantBase=%s)",
               NomValeurServiceLogin(donnees.ModeDeLogin), NomValeurServiceLogin(donnees.MethodeDeLogin),
               TexteClientServiceLogin(donnees.GUIDService), NomValeurServiceLogin(donnees.GenreBaseDemandee),
               TexteClientServiceLogin(donnees.IdentifiantBase)));
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  {
    const TIndentationJournal indentation(FJournal);
    // The manager fills these four through reference parameters, along with the user's fields in
    // donnees.
    TCompareOptions modeLogin;
    TCompareOptions modeMotDePasse;
    TypeMotDePasseOffusque alea;
    IPtr<IChiffreur> chiffreur;
    if (FGestionnaireQuorlane)
      resultat = FGestionnaireQuorlane->IdentifierUtilisateur(
          donnees.NomCanal, donnees.IdPasserelle, appelant, donnees.GenreClient, ADonneesOpaquesLogin,
          AReponseDefiIdentification, donnees.ModeDeLogin, donnees.MethodeDeLogin, donnees.GUIDService,
          donnees.GenreBaseDemandee, donnees.IdentifiantBase, donnees.GenreUtilisateur, donnees.IdentUtilisateur,
          donnees.IdentUtilisateurAnneePublication, modeLogin, modeMotDePasse, alea, chiffreur);
    // Success also needs a cipher: without one the next step could neither check the client's
    // answer nor encipher its own, so the case is handled as a refusal.
    if (resultat == RRL_LoginOk && chiffreur) {
      // Each option set becomes a number with one bit per option: 20, for a projected password, is
      // 4 + 16, that is options 2 and 4.
      reponse.ModeComparaisonLogin = CodeProtocoleModeComparaison(modeLogin);
      reponse.ModeComparaisonMotDePasse = CodeProtocoleModeComparaison(modeMotDePasse);
      reponse.AleaPourEmpreinteMotDePasse = alea.GetValeurHexa();
      // The cipher stays in this service and only its number enters the block, so the
      // authentication must reach the same service object. Number 0 means that no cipher is kept.
      donnees.IdChiffreurDefiAuth = FChiffreurs.Garder(std::move(chiffreur));
    } else {
      // Shaped like a known login's answer: a client cannot tell them apart.
      reponse.ModeComparaisonLogin = CodeProtocoleModeComparaison(TCompareOptions{coIgnoreCase});
      reponse.ModeComparaisonMotDePasse = CodeProtocoleModeComparaison(TCompareOptions{});
      reponse.AleaPourEmpreinteMotDePasse = TypeMotDePasseOffusque(CreerGUID().EnTexte()).GetValeurHexa();
      // The manager receives these fields by reference and may have written to them before
      // refusing. They return to 0 because AuthentifierUtilisateur takes a user number of 0 to
      // mean that nobody was identified.
      donnees.GenreUtilisateur = 0;
      donnees.IdentUtilisateur = 0;
      donnees.IdentUtilisateurAnneePublication = 0;
      // The dummy cipher the manager gives a refused identification is kept
      // as a known login's is, and checked at authentication all the same.
      donnees.IdChiffreurDefiAuth = chiffreur ? FChiffreurs.Garder(std::move(chiffreur)) : 0;
    }
    // Both branches end here, so the client receives a renewed block whether or not the login is
    // known. This new block is also the challenge it must answer at authentication, so the client
    // has to use it and not the one it sent.
    ADonneesOpaquesLogin = FDonneesLogin->CreerDonneesOpaques(donnees);
  }
  if (FJournal)
    FJournal->Ecrire(
        Format(u"TServiceLoginQuorlane.DemanderIdentification (AGenreUtilisateur=%d, AIdUtilisateur=%d) "
               u"Result=%s",
               donnees.GenreUtilisateur, donnees.IdentUtilisateur, StrResultatReponseLogin(resultat)));
  return reponse;
}

// Takes back the kept cipher, has the manager check the answer against the raw incoming block, and
// on success enciphers the new channel key with that same cipher. An empty result means refusal.
// As in the identification, the block is replaced only after the manager has used it as the
// challenge.
std::vector<uint8_t> TServiceLoginQuorlane::AuthentifierUtilisateur(
    std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiAuthentification) {
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees;
  if (!LireDonneesDeLAppelant(ADonneesOpaquesLogin, appelant, donnees)) return {};
  // The cipher is taken out before the answer is checked, so a wrong answer uses it up as well and
  // a second try needs a new one. A number of 0 gives a null cipher, which cannot lead to success
  // below.
  const IPtr<IChiffreur> chiffreur =
      donnees.IdChiffreurDefiAuth != 0 ? FChiffreurs.Prendre(donnees.IdChiffreurDefiAuth) : IPtr<IChiffreur>();
  if (FJournal)
    FJournal->Ecrire(
        Format(u"TServiceLoginQuorlane.DemanderAuthentification (IdInterlocuteur %s)", appelant.EnTexte()));
  std::vector<uint8_t> resultat;
  // This refusal stands when there is no manager to check the answer.
  TypeResultatReponseLogin reponseLogin = RRL_MotDePasseIncorrect;
  {
    const TIndentationJournal indentation(FJournal);
    if (FGestionnaireQuorlane)
      reponseLogin =
          FGestionnaireQuorlane->AuthentifierUtilisateur(appelant, donnees.NomCanal, donnees.IdPasserelle,
                                                         ADonneesOpaquesLogin, AReponseDefiAuthentification, chiffreur);
    // No user identified: refused, whatever the dummy cipher answered.
    if (donnees.IdentUtilisateur == 0) reponseLogin = RRL_MotDePasseIncorrect;
    // The cipher is required as well as the manager's agreement, since it is what protects the key
    // on its way to the client. The channel key is issued only inside this branch, so a refused
    // login leaves the channel's key alone.
    if (reponseLogin == RRL_LoginOk && chiffreur) {
      TypeReponseAuthentificationUtilisateur reponse;
      reponse.SecretChiffrement = EmettreCleCanalAppelant(FInterlocuteur);
      reponse.GenreUtilisateur = donnees.GenreUtilisateur;
      reponse.IdentUtilisateur = donnees.IdentUtilisateur;
      std::vector<uint8_t> clair = reponse.VersOctets();
      resultat = chiffreur->Chiffrer(clair);
      // The new key exists in clear in two places, the serialised answer and the structure it was
      // made from. Both are wiped once the enciphered copy exists; wiping one would leave the key
      // in memory.
      EffacerOctets(clair);
      EffacerOctets(reponse.SecretChiffrement);
      // This is the mark SeLoguer requires, and it is set nowhere else in these login steps. It
      // takes effect only through the block made just below, so the client must pass that one on.
      donnees.Authentifie = true;
    }
    // The cipher has been used, so its number is removed whatever the result. Presenting the
    // renewed block here again finds no cipher and returns an empty answer.
    donnees.IdChiffreurDefiAuth = 0;
    ADonneesOpaquesLogin = FDonneesLogin->CreerDonneesOpaques(donnees);
  }
  if (FJournal)
    FJournal->Ecrire(
        Format(u"TServiceLoginQuorlane.DemanderAuthentification () Result=%s", StrResultatReponseLogin(reponseLogin)));
  return resultat;
}

// Only drops the version and forwards. The body tests no right itself: the restriction is the one
// declared for this operation in the header's rights table, so changing that entry changes who may
// obtain a token.
void TServiceLoginQuorlane::GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                                          TypeGenreApplicationQuorlane AGenreApplicatif,
                                          const TypeVersion& /*AVersion*/, TypeStatutConnexion AStatutDemande,
                                          TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent,
                                          TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin,
                                          bool AAttribuerNouveauJeton, bool ACreerSession, const String& ANomEspace,
                                          TGUID& AJetonLogin) {
  DelivrerJetonLogin(AGenreSession, AProduit, AGenreApplicatif, AStatutDemande, AStatut, AGenreUtilisateur, AIdent,
                     AProtocole, AModeLogin, AAttribuerNouveauJeton, ACreerSession, ANomEspace, AJetonLogin);
}

void TServiceLoginQuorlane::DelivrerJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                                               TypeGenreApplicationQuorlane AGenreApplicatif,
                                               TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                               uint8_t AGenreUtilisateur, uint32_t AIdent,
                                               TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin,
                                               bool AAttribuerNouveauJeton, bool ACreerSession,
                                               const String& ANomEspace, TGUID& AJetonLogin) {
  // Without a manager the method returns silently and AJetonLogin keeps the value the caller gave
  // it, so an unchanged token does not prove that a session was opened.
  if (!FGestionnaireQuorlane) return;
  FGestionnaireQuorlane->GetJetonLogin(AGenreSession, AProduit, AGenreApplicatif, IdAppelant(), FInterlocuteur,
                                       AStatutDemande, AStatut, AGenreUtilisateur, AIdent, AProtocole, AModeLogin,
                                       AAttribuerNouveauJeton, ACreerSession, ANomEspace, AJetonLogin);
}

void TServiceLoginQuorlane::FermerSessionUtilisateurDId(const TGUID& AJetonLogin) {
  if (FGestionnaireQuorlane)
    FGestionnaireQuorlane->FermerSessionUtilisateurDId(AJetonLogin, IdAppelant(), FInterlocuteur);
}

// Checks the session's right first, then lets the kind of application choose both the table where
// the service must exist and the store that receives its login. The two always go together, so a
// new kind needs both in its case.
void TServiceLoginQuorlane::MemoriserInfosLoginService(const String& AIdentService, const TypeLoginOffusque& ALogin,
                                                       const TypeMotDePasseOffusque& AEmpreinteNumerique) {
  if (!FMemorisation) return;
  const IPtr<ISessionUtilisateur> session = GetSession();
  IPtr<IInformationsSessionClientExecutable> informations;
  // The declared right let only a super-administrator's server process in;
  // the client's kind is its own claim, so it chooses only where the login
  // goes.
  VerifierDroit(EstSessionServeurSuperAdministrateur(session));
  auto* const qui = dynamic_cast<TQuiUTI*>(session->GetQui());
  static_cast<void>(session->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations));
  TBaseXiUTI& base = *qui->GetBase();
  switch (informations->GetGenreApplication()) {
    case KAP_ServeurDonnees:
      // A number of 0 means that the table has no server with this GUID. The check raises before
      // the store is called, so a refused service leaves nothing memorised.
      VerifierDroit(base.GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AIdentService) != 0);
      FMemorisation->MemoriserInfosLoginServeurDonnees(AIdentService, ALogin, AEmpreinteNumerique);
      break;
    case KAP_Relais:
    case KAP_ServeurHttp:
    case KAP_ServiceWeb:
    case KAP_ClientEchangeData:
      // These four kinds share the secondary servers' table. A relay that names the GUID of a data
      // server, for example, is looked up here, gets 0 and is refused, even though that server
      // exists in the other table.
      VerifierDroit(base.GetTable<TXiServeurSecondaire>()->ChercherNumeroParGUID(AIdentService) != 0);
      FMemorisation->MemoriserInfosLoginServeurSecondaire(AIdentService, ALogin, AEmpreinteNumerique);
      break;
    default:
      break;
  }
}

// ---- TServiceLoginQuorlaneAsyncCastellan ----

TServiceLoginQuorlaneAsyncCastellan::TServiceLoginQuorlaneAsyncCastellan(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> /*AFournisseurSession*/,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, IPtr<IServiceLoginQuorlane> ALoginQuorlane,
    TGestionnaireInvocateursMultiplesCS* /*AInvocateursMultiples*/)
    : TServiceLoginQuorlaneAsync(AListeProxies, std::move(AFabriqueInvocateurs)),
      FLoginQuorlane(std::move(ALoginQuorlane)) {}

// Turns a missing login service into the ordinary rights exception before the pointer is
// dereferenced; the methods of this class reach the service through here and not through the
// field.
IServiceLoginQuorlane& TServiceLoginQuorlaneAsyncCastellan::LoginQuorlane() const {
  TServiceInvocableAvecSession::VerifierDroit(FLoginQuorlane != nullptr);
  return *FLoginQuorlane;
}

void TServiceLoginQuorlaneAsyncCastellan::CreerSessionUtilisateurHttp(
    uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, TypeStatutConnexion AStatutDemande,
    TypeStatutConnexion AStatut, TypeProtocoleLogin AProtocole, uint32_t /*ANumeroSessionHttp*/,
    const TGUID& AIdSessionUtilisateur, const String& ANomEspace,
    const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) {
  // The service is obtained outside the try block, so its absence is raised to the caller and is
  // not reported through ACallback.
  IServiceLoginQuorlane& login = LoginQuorlane();
  // An Exception is the opening's failure, told to the caller; anything
  // else raised passes through.
  try {
    // GetJetonLogin takes its token by reference, so it works on a copy of the session identifier.
    // The flags false and true that follow ask for no new token and for a session to be created,
    // which opens the session under the identifier the HTTP server supplied.
    TGUID jeton = AIdSessionUtilisateur;
    login.GetJetonLogin(gsClientHttp, PQL_KX, KAP_ServeurHttp, TypeVersion(), AStatutDemande, AStatut,
                                  AGenreUtilisateur, AIdentUtilisateur, AProtocole, ML_ModeAdministratif, false, true,
                                  ANomEspace, jeton);
  } catch (const Exception& e) {
    // The callback hears only of failures; after a successful opening nothing is called from here.
    if (ACallback) ACallback->SurErreurCreationSessionHttp(e.Message());
  }
}

// Unlike the opening, the closing has no callback, so an exception raised by the login service
// goes straight to the caller.
void TServiceLoginQuorlaneAsyncCastellan::FermerSessionUtilisateurDId(const TGUID& AJetonLogin) {
  LoginQuorlane().FermerSessionUtilisateurDId(AJetonLogin);
}

}  // namespace ql
