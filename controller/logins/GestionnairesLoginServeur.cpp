/*
 * Answers a client's login and logout on the server, whatever the login method, leaving the
 * credential work to the login sequences added to the manager. A login picks a sequence, lets it
 * decide, derives the status and the token, opens the session under that token, and then tells the
 * gateway, the observer and the event subscribers, whether it was granted or refused. A logout
 * announces itself first, then closes the sessions of the caller and reports them to the gateway.
 * Sequences must be added before the first login, since a manager without any refuses every
 * client. The public operations check the calling sequence through FSequence, because the list of
 * sequences has no lock.
 */
#include "controller/logins/GestionnairesLoginServeur.h"

#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "data/sessions/InformationsSession.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/traces/TraceSimple.h"
#include "security/blacklistage/GestionBlacklistageDoubleAuthentificationClientLourd.h"

namespace ql {

namespace {

// Fires the login event TEvenement to every subscriber, when there is an
// event manager.
template <class TEvenement, class... TArguments>
void Diffuser(const IPtr<IGestionEvenementsLogin>& AEvenements, const TArguments&... AArguments) {
  // The arguments are passed on as const references to the caller's own values, so nothing is
  // built for the event when there is no manager.
  if (AEvenements) AEvenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenement>()->Invocateur()(AArguments...);
}

// Gives the declared name of an enumeration value, so that the journal lines show names instead of
// numbers.
template <class TEnum>
String NomValeur(TEnum AValeur) {
  return TypeInfo<TEnum>()->NomValeur(AValeur);
}

// Restores the calling thread's current session saved at construction, on
// every way out. The destructor may run while an exception leaves the block:
// a restore that fails is written to the login journal (or the debug output
// without one) and goes no further, so that it neither ends the process nor
// hides the exception in flight.
class TRestaurationSessionCourante {
 public:
  // ASessions is dereferenced here and must not be nil. The context is read in the initialiser
  // list, so the object has to be built before the current session is changed; built later, it
  // would restore the wrong session.
  TRestaurationSessionCourante(const IPtr<IGestionSessionsUtilisateurs>& ASessions, const IPtr<ICustomJournal>& AJournal)
      : FSessions(ASessions), FJournal(AJournal), FContexte(ASessions->GetContexteSessionCourante()) {}
  // A destructor is noexcept by default, so an exception leaving this one would end the process;
  // hence the two handlers around the restore.
  ~TRestaurationSessionCourante() {
    try {
      FSessions->RestaurerContexteSessionCourante(FContexte);
    } catch (const std::exception& e) {
      Tracer(MessageException(e));
    } catch (...) {
      Tracer(u"?");
    }
  }
  // Not copyable: a copy would restore the saved context a second time, possibly over a session
  // made current in between.
  TRestaurationSessionCourante(const TRestaurationSessionCourante&) = delete;
  TRestaurationSessionCourante& operator=(const TRestaurationSessionCourante&) = delete;

 private:
  static constexpr char16_t kRestaurationSessionEchouee[] =
      u"TGestionnaireLoginServeur : la session courante %s n'a pas été rétablie (%s)";

  // Formatting and writing can themselves raise, and this runs inside the destructor's handlers,
  // so the inner try keeps the noexcept promise.
  void Tracer(const String& AMessage) noexcept {
    try {
      if (FJournal)
        FJournal->Ecrire(Format(kRestaurationSessionEchouee, FContexte.IdSession.EnTexte(), AMessage));
      else
        TracerDebug(kRestaurationSessionEchouee, FContexte.IdSession.EnTexte(), AMessage);
    } catch (...) {
      // Nowhere left to write it.
    }
  }

  // References to the caller's pointers, not owners: the object must stay a local that ends before
  // them. OuvrirSession passes members of the manager, which outlive the block.
  const IPtr<IGestionSessionsUtilisateurs>& FSessions;
  const IPtr<ICustomJournal>& FJournal;
  // Held by value, since it must keep the earlier state while the sessions manager moves on to
  // another session.
  TypeContexteSessionCourante FContexte;
};

// Turns the right recorded for a user on a data server into a connection status. Admin and Modif
// both give AutoriseModif, as the connection status makes no difference between them here.
TypeStatutConnexion StatutDepuisAutorisation(TypeGenreAutorisation AAutorisation) {
  switch (AAutorisation) {
    case GA_Admin:
    case GA_Modif:
      return AutoriseModif;
    case GA_ModifRestreinte:
      return AutoriseModifRestreinte;
    case GA_Consult:
      return AutoriseConsult;
  }
  // Reached for a value outside the listed rights; it gets consultation, the same as GA_Consult.
  return AutoriseConsult;
}

}  // namespace

// Passed by Deloguer to the sessions manager. It finds the securing manager under the interface
// that OuvrirSession registered it with; a session opened without one is left as it is.
void TActionPreDeloginSession::ExecuterSurSession(const IPtr<ISessionUtilisateur>& ASession) {
  IPtr<IGestionSecurisationCompteServeur> securisation;
  if (ASession && ASession->GetExtensions().TryGet<IGestionSecurisationCompteServeur>(securisation) && securisation)
    securisation->EffacerJetonReconnexion();
}

TInterventionAutoriseLoginKX::TInterventionAutoriseLoginKX(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                           IPtr<IInfosHebergement> AInfosHebergement)
    : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)), FInfosHebergement(std::move(AInfosHebergement)) {}

TGestionnaireLoginServeur::TGestionnaireLoginServeur(IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                                                     IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                     IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                                                     IPtr<ICustomJournal> AJournal,
                                                     IPtr<IGestionSessionsUtilisateurs> ASessions,
                                                     TypeProtocoleLogin AProtocole,
                                                     IPtr<IObservateurLoginServeur> AObservateur)
    : TImplemente(true),
      FCallbacksPasserelles(std::move(ACallbacksPasserelles)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEvenementsLogin(std::move(AGestionEvenementsLogin)),
      FJournal(std::move(AJournal)),
      FSessions(std::move(ASessions)),
      FProtocole(AProtocole),
      FObservateur(std::move(AObservateur)) {}

// A linear search where the first match wins, so the order of the AjouterLogueur calls is the
// priority between sequences that overlap. The pointer stays owned by the manager, and later
// additions do not invalidate it, because the vector moves the unique_ptr and not the object.
TLogueurComplet* TGestionnaireLoginServeur::ChercherLogueur(TypeGenreApplicationQuorlane AGenreClient,
                                                            TypeModeDeLogin AModeLogin,
                                                            TypeMethodeDeLogin AMethodeLogin) const {
  for (const auto& logueur : FLogueurs)
    if (logueur->EstConcernePar(AGenreClient, AModeLogin, AMethodeLogin)) return logueur.get();
  return nullptr;
}

bool TGestionnaireLoginServeur::ChercherCallbackPasserelle(const TGUID& AIdPasserelle,
                                                           IPtr<ICallbackPasserelleLogin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Cleared first so that the early return cannot leave the caller with a callback from an earlier
  // use of the variable.
  ACallback = nullptr;
  // A null identifier means a direct connection (see ConnexionDirecte in OuvrirSession), so it is
  // no missing gateway and fires no event.
  if (!FCallbacksPasserelles || AIdPasserelle.EstNul()) return false;
  if (FCallbacksPasserelles->TrouverCallback(AIdPasserelle, ACallback) && ACallback) return true;
  // Cleared again because the lookup received the caller's variable and may have written to it
  // before failing.
  ACallback = nullptr;
  Diffuser<TEvenementSignalementAbsencePasserelle>(FGestionEvenementsLogin, AIdPasserelle);
  return false;
}

void TGestionnaireLoginServeur::SignalerInitialisationLogin(const String& ANomCanal, const TGUID& AIdPasserelle,
                                                            const TGUID& AIdInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The subscribers are told whether or not the gateway is found; the search below may add the
  // absence event after this one.
  Diffuser<TEvenementInitialisationLoginServeur>(FGestionEvenementsLogin, AIdInterlocuteur, AIdPasserelle, ANomCanal);
  IPtr<ICallbackPasserelleLogin> callback;
  if (ChercherCallbackPasserelle(AIdPasserelle, callback)) callback->SignalerInitialiser(ANomCanal, AIdInterlocuteur);
}

void TGestionnaireLoginServeur::SignalerReponseLogin(
    const IPtr<ICallbackPasserelleLogin>& ACallback, const TGUID& AIdInterlocuteurLogin, const String& ANomPoste,
    TypeProduitQuorlane AGenreProduit, TypeGenreApplicationQuorlane AGenreClient, const TypeVersion& AVersion,
    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu, TypeModeDeLogin AModeDeLogin,
    bool ARetrogradeEnConsult, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, const TGUID& AJetonLogin,
    bool ARelogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Loguer passes nil for a direct connection or an unregistered gateway, and there is then nobody
  // to tell.
  if (!ACallback) return;
  ACallback->SignalerReponseLoginClient(AIdInterlocuteurLogin, ANomPoste, AGenreProduit, AGenreClient,
                                        AVersion.Numeros, AStatutDemande, AStatutObtenu, ARetrogradeEnConsult,
                                        AGenreUtilisateur, AIdentUtilisateur, FProtocole, AModeDeLogin, AJetonLogin,
                                        ARelogin);
}

// Two separate rules. With DJ_Non the requested status is ignored: a first kind of GJ_Consult
// gives AutoriseConsult even for a client that asked for modification. Otherwise the kinds are
// ignored and the request decides, with the user's recorded right consulted for
// DemandeAutomatique.
TypeStatutConnexion TGestionnaireLoginServeur::StatutObtenu(TypeDemandeJeton ADemanderJeton,
                                                            const TypeTableauGenresJetons& AGenresJetons,
                                                            TypeStatutConnexion AStatutDemande,
                                                            uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                            uint32_t AIdentServeurDonnees) const {
  if (ADemanderJeton == DJ_Non) {
    // Must come before front(), which is undefined on an empty vector.
    if (AGenresJetons.empty()) return AutoriseModif;
    switch (AGenresJetons.front()) {
      case GJ_Consult:
        return AutoriseConsult;
      case GJ_ModifRestreinte:
        return AutoriseModifRestreinte;
      default:
        return AutoriseModif;
    }
  }
  switch (AStatutDemande) {
    case DemandeConsult:
      return AutoriseConsult;
    case DemandeModifRestreinte:
      return AutoriseModifRestreinte;
    case DemandeAutomatique: {
      // The assignments table is searched by the idents of the users table, so a user of another
      // kind has no right to look up there.
      if (AGenreUtilisateur != GU_BaseUti) return AutoriseModif;
      TBaseXiUTI* base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
      // Consultation is the starting value, and it stands when there is no user base to ask.
      TypeGenreAutorisation autorisation = GA_Consult;
      if (base != nullptr) {
        // The assignments are searched by record number, not by ident, hence the two conversions.
        // A user number of 0 counts as not found and stops the test below before the assignment is
        // read.
        const uint32_t utilisateur = base->GetTable<TXiUtilisateur>()->ChercherNumeroParIdent(AIdentUtilisateur);
        const uint32_t serveur = base->GetTable<TXiServeurDonnees>()->ChercherNumeroParIdent(AIdentServeurDonnees);
        // The right is set back to consultation on failure, since the lookup had the variable as
        // its output. For example, a user recorded as GA_Admin on the server obtains
        // AutoriseModif, and one without an assignment obtains AutoriseConsult.
        if (utilisateur == 0 ||
            !base->GetTable<TXiAffectationUtilisateur>()->EssayerGetAutorisation(utilisateur, serveur, autorisation))
          autorisation = GA_Consult;
      }
      return StatutDepuisAutorisation(autorisation);
    }
    default:
      return AutoriseModif;
  }
}

// FSessions must not be nil, which Loguer tests before calling. The order matters: the session is
// created, then receives the securing manager, then becomes current while the screens' information
// is read, and the caller's session is back before the blacklisting manager is attached.
TGUID TGestionnaireLoginServeur::OuvrirSession(
    const TGUID& AJeton, const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
    const IPtr<IInterlocuteur>& AInterlocuteur, TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu, uint8_t AGenreUtilisateur,
    uint32_t AIdentUtilisateurBasePubliee, const String& ANomPoste, const TypeVersion& AVersion,
    const IPtr<ICallbackPasserelleLogin>& ACallback, const IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisation,
    TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) {
  TypeCreationSessionClientExecutable creation;
  // The session takes the token's name. The sessions manager refuses a name
  // that another connection's session holds, so a relogin token cannot take
  // over someone else's session.
  creation.IdSession = AJeton;
  creation.Produit = AProduit;
  creation.GenreApplication = AGenreClient;
  creation.NomPoste = ANomPoste;
  creation.Version = AVersion;
  creation.ConnexionDirecte = AIdPasserelle.EstNul();
  creation.IdentifiantPasserelle = AIdPasserelle;
  creation.IdInterlocuteur = AIdInterlocuteurSource;
  creation.Interlocuteur = AInterlocuteur;
  creation.Acces.StatutDemande = static_cast<uint8_t>(AStatutDemande);
  creation.Acces.Statut = AStatutObtenu;
  creation.Acces.GenreUtilisateur = AGenreUtilisateur;
  // The session keeps the user's ident in the published base, whereas the status and the gateway's
  // report use the ident in the requested base.
  creation.Acces.IdentUtilisateur = static_cast<int32_t>(AIdentUtilisateurBasePubliee);
  creation.Acces.Protocole = static_cast<uint8_t>(FProtocole);
  const IPtr<ISessionUtilisateur> session = FSessions->CreerSessionClientExecutable(creation);
  if (AGestionSecurisation) {
    // Registered under the interface's IID, the key by which TActionPreDeloginSession finds it
    // again at logout.
    session->AjouterExtension(IGestionSecurisationCompteServeur::IID, AGestionSecurisation);
    {
      // Declared before the change of session so that the caller's session comes back at the
      // closing brace, also when a call in the block raises.
      const TRestaurationSessionCourante restauration(FSessions, FJournal);
      FSessions->ChangerSessionCourante(session, -1);
      // The session may have no user object; the information is then built with an empty login.
      TQui* qui = session->GetQui();
      AInfosIHMSecurisationCompte =
          AGestionSecurisation->ConstruireInfosIHM(qui != nullptr ? qui->GetLogin().GetValeur() : String());
      // Nothing is left for the user to do, so the account is validated now; otherwise this method
      // leaves its validation state untouched.
      if (!AInfosIHMSecurisationCompte.Infos.AuMoinsUneActionEstNecessaire())
        AGestionSecurisation->AffecterValide(true);
    }
    // Needs the channel and the interlocutor of this login, which the securing manager did not get
    // from its sequence here. ACallback may be nil, for a direct connection.
    AGestionSecurisation->AffecterGestionBlacklistage(Creer<TGestionBlacklistageDoubleAuthentificationClientLourd>(
        FGestionEvenementsLogin, ANomCanal, AIdInterlocuteurSource, ACallback));
  }
  return session->GetIdSession();
}

// The outputs AStatutObtenu and ARetrogradeEnConsult are set before anything can refuse the login,
// so a refusal returns with NonAutorise. The result comes from the sequence, and the reports at
// the end are made in both cases.
TypeResultatReponseLogin TGestionnaireLoginServeur::Loguer(
    const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
    const IPtr<IInterlocuteur>& AInterlocuteur, TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
    TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin,
    uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee, uint32_t AIdentUtilisateurBasePubliee,
    uint32_t AIdentServeurDonnees, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
    const TGUID& AJetonRelogin, const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
    const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
    const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, TypeStatutConnexion& AStatutObtenu,
    bool& ARetrogradeEnConsult, TGUID& AJetonObtenu, TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Stands when no sequence serves the client; otherwise the sequence receives this variable and
  // may replace it.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  AStatutObtenu = NonAutorise;
  ARetrogradeEnConsult = false;
  TGUID idSession;
  if (FJournal)
    FJournal->Ecrire(Format(
        u"TGestionnaireLoginServeur.Loguer (AIdInterlocuteurSource=%s, AStatutDemande=%s, ADemanderJeton=%s)",
        AIdInterlocuteurSource.EnTexte(), NomValeur(AStatutDemande), NomValeur(ADemanderJeton)));
  {
    // Lives until the end of the block, so the closing journal line is written after it has gone,
    // outside the indentation.
    const TIndentationJournal indentation(FJournal);
    // Looked up before the sequence runs so that the gateway also hears of a refusal. The search
    // result is ignored on purpose: a missing gateway does not stop the login, and a nil callback
    // is accepted further down.
    IPtr<ICallbackPasserelleLogin> callback;
    (void)ChercherCallbackPasserelle(AIdPasserelle, callback);
    TLogueurComplet* logueur = ChercherLogueur(AGenreClient, AModeLogin, AMethodeLogin);
    // Filled by the sequence: the access kinds feed StatutObtenu, and the securing manager, if it
    // gives one, goes to the session.
    TypeTableauGenresJetons genresJetons;
    IPtr<IGestionSecurisationCompteServeur> securisation;
    // The client's workstation and version, read only when its session is
    // made; the gateway hears them empty otherwise.
    String nomPoste;
    TypeVersion version;
    // A missing sequence and a refusing one take the same path: no status, no new token and no
    // session, then the reports.
    if (logueur != nullptr &&
        logueur->LoguerUtilisateur(AGenreClient, AProduit, AGenreClientMetier, AModeLogin, AMethodeLogin,
                                   AStatutDemande, AGenreUtilisateur, AIdentUtilisateurBaseDemandee,
                                   AIdentUtilisateurBasePubliee, AIdentServeurDonnees,
                                   AIdentifiantSystemeSourceConnexion, AAnciensIdentifiantsSystemeSourceConnexion,
                                   AJetonReconnexionDoubleAuth, resultat, genresJetons, securisation)) {
      // Computed before the session is opened, because the session stores the status it was
      // granted.
      AStatutObtenu = StatutObtenu(ADemanderJeton, genresJetons, AStatutDemande, AGenreUtilisateur,
                                   AIdentUtilisateurBaseDemandee, AIdentServeurDonnees);
      // A relogin keeps the token the client already holds, so its session keeps the same name; a
      // first login gets a new GUID.
      AJetonObtenu = AJetonRelogin.EstNul() ? CreerGUID() : AJetonRelogin;
      // Without a sessions manager the login is still granted with its token, but idSession stays
      // null in the event below.
      if (FSessions) {
        if (AInterlocuteur) PosteEtVersionVers(AInterlocuteur, AIdInterlocuteurSource, nomPoste, version);
        idSession = OuvrirSession(AJetonObtenu, ANomCanal, AIdPasserelle, AIdInterlocuteurSource, AInterlocuteur,
                                  AGenreClient, AProduit, AStatutDemande, AStatutObtenu, AGenreUtilisateur,
                                  AIdentUtilisateurBasePubliee, nomPoste, version, callback, securisation,
                                  AInfosIHMSecurisationCompte);
      }
    }
    // The last argument is true when the client came with a relogin token, even if that login was
    // refused.
    SignalerReponseLogin(callback, AIdInterlocuteurSource, nomPoste, AProduit, AGenreClient, version,
                         AStatutDemande, AStatutObtenu, AModeLogin, ARetrogradeEnConsult, AGenreUtilisateur,
                         AIdentUtilisateurBaseDemandee, AJetonObtenu, !AJetonRelogin.EstNul());
    if (FObservateur) FObservateur->SurReponseLogin(AIdInterlocuteurSource);
    Diffuser<TEvenementReponseLoginServeur>(FGestionEvenementsLogin, AIdInterlocuteurSource, idSession,
                                            AGenreUtilisateur, AStatutObtenu, resultat);
  }
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeur.Loguer () Result=%s (AStatutObtenu=%s, AJetonLogin=%s)",
                            StrResultatReponseLogin(resultat), NomValeur(AStatutObtenu), AJetonObtenu.EnTexte()));
  return resultat;
}

// AIdSession serves the event and the search for the gateway; what gets closed is chosen by the
// interlocutor, so more than that one session may close.
void TGestionnaireLoginServeur::Deloguer(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                                         const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Diffuser<TEvenementAnnulationLoginServeur>(FGestionEvenementsLogin, AIdSession);
  if (FObservateur) FObservateur->SurDelogin(AIdInterlocuteur);
  // The event and the observer have been served by now; without sessions there is nothing to close
  // and no gateway to find.
  if (!FSessions) return;
  TGUID idPasserelle;
  if (!AIdSession.EstNul()) {
    // The gateway's identifier must be read before the closing below, since it is kept by the
    // session itself. If the session or its client information is not found, the identifier stays
    // null and the gateway is not told.
    if (const IPtr<ISessionUtilisateur> session = FSessions->GetSession(AIdSession)) {
      IPtr<IInformationsSessionClientExecutable> information;
      if (session->GetExtensions().TryGet<IInformationsSessionClientExecutable>(information) && information)
        idPasserelle = information->GetIdentifiant();
    }
  }
  // The action travels with the call so that the reconnection token is forgotten while the session
  // still exists.
  const std::vector<TGUID> fermees = FSessions->FermerSessionsInterlocuteur(
      AIdInterlocuteur, AInterlocuteur, {IPtr<IActionSurSession>(Creer<TActionPreDeloginSession>())});
  IPtr<ICallbackPasserelleLogin> callback;
  // The gateway receives the identifiers of the sessions that were closed, possibly an empty list.
  if (ChercherCallbackPasserelle(idPasserelle, callback)) callback->SignalerClientDelogue(AIdInterlocuteur, fermees);
}

// ALogueur must not be nil: ChercherLogueur dereferences each entry without a test.
void TGestionnaireLoginServeur::AjouterLogueur(std::unique_ptr<TLogueurComplet> ALogueur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FLogueurs.push_back(std::move(ALogueur));
}

void TGestionnaireLoginServeur::SetInterventionAutoriseLogin(IPtr<IInterventionAutoriseLogin> AIntervention) {
  // Replaces whatever was set before, so the last call wins, and nil removes the check.
  QL_VERIFIER_SEQUENCE(FSequence);
  FInterventionAutoriseLogin = std::move(AIntervention);
}

}  // namespace ql
