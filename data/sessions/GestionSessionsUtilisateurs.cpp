/*
 * Keeps the table of user sessions and decides which one is current, creating, switching,
 * impersonating, closing and listing them. A creation path obtains an identifier, builds the
 * session through CreerSession, enters it with Enregistrer and, on request, makes it current with
 * ChangerSessionCourante. FSessions holds the sessions in registration order and FIndexSessions
 * maps an identifier to an iterator into it, so the two change together. The null identifier
 * belongs to the application session. An instantiator that accepts the session must be added
 * before CreerSession can succeed. Closing the current session is deferred until another one takes
 * its place.
 */
#include "data/sessions/GestionSessionsUtilisateurs.h"

#include <utility>

#include "data/sessions/InformationsSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/reseau/UtilitairesWinsock.h"

namespace ql {

namespace {

// The information object of kind I in a session's permanent extensions.
template <class I>
IPtr<I> InformationSession(const IPtr<ISessionUtilisateur>& ASession) {
  // The pointer starts null and is what the caller receives when the session carries no such
  // extension, so callers test it before use.
  IPtr<I> information;
  ASession->GetExtensions().TryGet<I>(information);
  return information;
}

// The third and fourth values sit where CreerSessionApi puts the user kind and user identifier.
// Both are 0 here, while the first two values are the same as for an API session.
const TypeDescripteurAcces kAccesSessionApplicative{3, AutoriseModif, 0, 0, 0};

// The kinds that FermerSessionCourante and FermerSessionsSurDisparitionServeur may close. The
// application session is left out, so neither of them can end it.
bool EstGenreClientOuApi(TypeGenreSession AGenre) {
  return AGenre == gsClientExecutable || AGenre == gsClientHttp || AGenre == gsApi;
}

// Narrower than EstGenreClientOuApi: API sessions are created with a null interlocutor, so
// closings that go by interlocutor or by client identifier leave them alone.
bool EstGenreClient(TypeGenreSession AGenre) { return AGenre == gsClientExecutable || AGenre == gsClientHttp; }

// The HTTP sessions shown to administrators: logged in with protocol 4.
constexpr uint8_t kProtocoleSessionHttpAffichee = 4;

}  // namespace

// ---- The manager's subscribers ----

void TAbonneEventImpactantSession::SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) {
  // Sessions may be created before the base is loaded. Once it is, those already registered get
  // the rest of their filling; other events are ignored here.
  if (AEvenement == EIS_ChargementBase) FGestion.CompleterRemplissageSessions();
}

void TAbonneEventImpactantSession::EntrerSectionImpersonnalisationEnTantQueApp(
    TypeContexteImpersonnalisation& AContexte) {
  FGestion.EntrerSectionImpersonnalisationEnTantQueApp(AContexte);
}

void TAbonneEventImpactantSession::EntrerSectionImpersonnalisationEnTantQueClientLocale(
    TypeContexteImpersonnalisation& AContexte, bool ATolererAbsenceSession) {
  FGestion.EntrerSectionImpersonnalisationEnTantQueClientLocale(AContexte, ATolererAbsenceSession);
}

void TAbonneEventImpactantSession::SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) {
  FGestion.SortirSectionImpersonnalisation(AContexte);
}

void TAbonneEventImpactantSession::BasculerSurLaSessionApplicative() { FGestion.BasculerSurLaSessionApplicative(); }

// When a client's identifier goes away, its client sessions are closed with no extra action. The
// interlocutor is passed on so that its watch is stopped as well.
void TAbonneDeconnexions::SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                                               const IPtr<IInterlocuteur>& AInterlocuteur) {
  FGestion.FermerSessionsInterlocuteur(AIdInterlocuteur, AInterlocuteur, {});
}

// The identifier is not used: losing the server closes the client and API sessions whichever
// server image it was, and the application session stays.
void TAbonneDeconnexions::SurSuppressionIdentifiantImageServeur(const TGUID&) {
  FGestion.FermerSessionsSurDisparitionServeur();
}

// ---- Life ----

TGestionSessionsUtilisateurs::TGestionSessionsUtilisateurs(IPtr<IInformationApplication> AInformation,
                                                           IPtr<IAccesseurLectureEcritureSessionCourante> AAccesseur,
                                                           IPtr<INotifieurChangementSession> ANotifieurChangement,
                                                           IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                                           IPtr<IGestionDeconnexions> AGestionDeconnexions,
                                                           IPtr<ITraceurSessionsUtilisateurs> ATraceur)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FNotifieurChangement(std::move(ANotifieurChangement)),
      FNotifications(FNotifieurChangement->GetInvocateur()->InvocateurDe<INotifSession>()),
      FNotifieurEvents(std::move(ANotifieurEvents)),
      FGestionDeconnexions(std::move(AGestionDeconnexions)),
      FAccesseur(std::move(AAccesseur)),
      FNomPoste(GetNomDNSPoste()),
      FTraceur(std::move(ATraceur)) {
  // The change notifier is required, since the initialisers already call it to obtain
  // FNotifications. The tracer, the disconnection manager and the event notifier may be null and
  // are tested before this class calls them.
  if (FTraceur) FTraceur->SetActif(OptionsCommunProduits().TracesSessionsUtilisateurs);
  if (FGestionDeconnexions) {
    // The subscriber refers back to this manager and is kept in a field, so that the destructor
    // can withdraw the very object that was added.
    FAbonneDeconnexions = Creer<TAbonneDeconnexions>(*this);
    FGestionDeconnexions->GetAbonnes()->AjouterAbonne(IPtr<IAbonneDeconnexions>(FAbonneDeconnexions));
  }
  if (FNotifieurEvents) {
    FAbonneEvents = Creer<TAbonneEventImpactantSession>(*this);
    FNotifieurEvents->GetInvocateur()->AjouterAbonne(IPtr<INotifImpactSessionsUtilisateur>(FAbonneEvents));
  }
}

TGestionSessionsUtilisateurs::~TGestionSessionsUtilisateurs() {
  // Events are cut off before the tables are emptied, so that no base-loading event can reach a
  // manager being taken down. Both subscribers refer to this object and must be withdrawn before
  // it is gone.
  if (FAbonneEvents)
    FNotifieurEvents->GetInvocateur()->RetirerAbonne(IPtr<INotifImpactSessionsUtilisateur>(FAbonneEvents));
  FRemplisseurs.clear();
  FInstanciateurs.clear();
  // The index goes before the list because its values are iterators into FSessions.
  FIndexSessions.clear();
  FSessions.clear();
  if (FAbonneDeconnexions)
    FGestionDeconnexions->GetAbonnes()->RetirerAbonne(IPtr<IAbonneDeconnexions>(FAbonneDeconnexions));
}

// ---- Lookups ----

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::SessionCourante() {
  IPtr<ISessionUtilisateur> courante;
  FAccesseur->GetSessionCourante(courante);
  return courante;
}

// Accepts the null identifier, which finds the application session, and gives null when nothing is
// registered under the identifier. Code of this class that needs the application session comes
// here, because GetSession refuses that identifier.
IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::TrouverSession(const TGUID& AIdSession) const {
  const auto trouvee = FIndexSessions.find(AIdSession);
  return trouvee == FIndexSessions.end() ? nullptr : trouvee->second->Session;
}

// Returns a separate list of session pointers, in registration order. The closing methods depend
// on this: FermerSession erases from FSessions, which would invalidate a loop running directly
// over it.
template <class P>
std::vector<IPtr<ISessionUtilisateur>> TGestionSessionsUtilisateurs::Selectionner(P&& APredicat) const {
  std::vector<IPtr<ISessionUtilisateur>> selection;
  for (const TEntreeSession& entree : FSessions)
    if (APredicat(entree.Session)) selection.push_back(entree.Session);
  return selection;
}

// Refuses the null identifier with an exception, so that a caller cannot reach the application
// session by naming it. An unknown identifier is not an error here and gives null.
IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::GetSession(const TGUID& AIdSession) {
  if (AIdSession.EstNul())
    throw Exception(ChargerChaineRessource(GestionSessionsUtilisateurs_RS_SessionApplicativeUsurpee));
  return TrouverSession(AIdSession);
}

// Order matters: CreerSession stops at the first instantiator that accepts the session, so one
// added later is consulted only when those before it decline.
void TGestionSessionsUtilisateurs::AjouterInstanciateurQui(const IPtr<IInstanciateurQui>& AInstanciateur) {
  FInstanciateurs.push_back(AInstanciateur);
}

// The fillers are handed to a session when it is created, so one added afterwards serves only
// later sessions.
void TGestionSessionsUtilisateurs::AjouterRemplisseurSession(const IPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) {
  FRemplisseurs.push_back(ARemplisseur);
}

// Empties the tables without notifying subscribers or invalidating the sessions, unlike
// FermerToutesSessions, which goes through FermerSession. New sessions cannot be created
// afterwards until an instantiator is added again.
void TGestionSessionsUtilisateurs::Vider() {
  FIndexSessions.clear();
  FSessions.clear();
  FInstanciateurs.clear();
  FRemplisseurs.clear();
}

// ---- Creation ----

IPtr<TSessionUtilisateur> TGestionSessionsUtilisateurs::CreerSession(TypeGenreSession AGenre, const TGUID& AIdSession,
                                                                     const TGUID& AIdInterlocuteur,
                                                                     const TypeDescripteurAcces& AAcces,
                                                                     std::vector<IPtr<IInterface>> AInterfaces,
                                                                     uint32_t AValeur) {
  std::unique_ptr<TQui> qui;
  // The first instantiator that accepts decides alone. If it returns nothing, the loop still ends
  // and the creation fails below, without trying the next one.
  for (const IPtr<IInstanciateurQui>& instanciateur : FInstanciateurs) {
    if (!instanciateur->AccepteSession(AGenre, AIdSession, AAcces.GenreUtilisateur, AAcces.IdentUtilisateur)) continue;
    qui = instanciateur->CreerQui(AGenre, AIdSession, AAcces.GenreUtilisateur, AAcces.IdentUtilisateur, AValeur);
    break;
  }
  if (!qui) throw Exception(ChargerChaineRessource(GestionSessionsUtilisateurs_RS_AucunQui));
  TCreationSessionUtilisateur creation;
  creation.Genre = AGenre;
  creation.IdSession = AIdSession;
  creation.Interfaces = std::move(AInterfaces);
  creation.IdInterlocuteur = AIdInterlocuteur;
  creation.Qui = std::move(qui);
  creation.DescripteurAcces = AAcces;
  // The session receives the fillers known at this moment.
  creation.Remplisseurs = FRemplisseurs;
  creation.Valeur = AValeur;
  creation.Traceur = FTraceur;
  IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
  // Subscribers learn of the session before the callers attach its information extension or
  // register it. They must work from the object received and not look it up by identifier.
  FNotifications->NouvelleSession(session);
  return session;
}

// Settles the identifier before anything is built. Null gives a fresh one; an unknown one is kept
// as it is. One already in use is kept only if the same interlocutor holds it and its session is
// not current, in which case Enregistrer closes the old session and the new one replaces it.
TGUID TGestionSessionsUtilisateurs::IdentifiantNouvelleSession(const TGUID& AIdSession, const TGUID& AIdInterlocuteur) {
  // Identifiers are drawn here, from the cryptographic generator, so that
  // no party can guess another's; a party may not take over an identifier
  // that another holds.
  if (AIdSession.EstNul()) return CreerGUID();
  const IPtr<ISessionUtilisateur> existante = TrouverSession(AIdSession);
  // The current session cannot be replaced even by its own interlocutor, because FermerSession
  // would only defer its closing and the identifier would still be taken.
  if (existante && (existante->GetIdInterlocuteur() != AIdInterlocuteur || existante == SessionCourante()))
    throw Exception(Format(GestionSessionsUtilisateurs_RS_IdentifiantSessionAttribue, AIdSession.EnTexte()));
  return AIdSession;
}

// Enters a session under its identifier, first closing the one that holds it. On return the list
// and the index have one entry each for that identifier.
void TGestionSessionsUtilisateurs::Enregistrer(const IPtr<ISessionUtilisateur>& ASession) {
  const TGUID id = ASession->GetIdSession();
  if (const IPtr<ISessionUtilisateur> existante = TrouverSession(id)) FermerSession(existante);
  // Still there when it was current: its closing is only deferred.
  if (FIndexSessions.contains(id))
    throw Exception(Format(GestionSessionsUtilisateurs_RS_IdentifiantSessionAttribue, id.EnTexte()));
  FSessions.push_back({id, ASession});
  // The index keeps the position of the entry just appended, which lets FermerSession erase it
  // without searching the list.
  FIndexSessions.emplace(id, std::prev(FSessions.end()));
}

// Builds the session with the null identifier and no interlocutor, then registers it and makes it
// current. Its information extension is attached before registration, so lookups find it complete.
void TGestionSessionsUtilisateurs::CreerSessionApplicative() {
  const IPtr<TSessionUtilisateur> session =
      CreerSession(gsApplicative, TGUID{}, TGUID{}, kAccesSessionApplicative, {}, 0);
  session->AjouterExtension(IInformationsSessionApplicative::IID,
                            Creer<TInformationsSessionApplicative>(
                                FInformation->Produit(), FInformation->GenreApplication(), FInformation->GetVersion()));
  Enregistrer(session);
  ChangerSessionCourante(session, 0);
}

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClient(
    TypeGenreSession AGenre, const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
    const IPtr<IInterlocuteur>& AInterlocuteur, const TypeDescripteurAcces& AAcces, bool ARendreCourante,
    bool AClientLocal, uint32_t AValeur) {
  // The identifier is checked before the session is built, so a refused one raises its exception
  // with no subscriber notified.
  const TGUID id = IdentifiantNouvelleSession(AIdSession, AIdInterlocuteur);
  const IPtr<ISessionUtilisateur> session = CreerSession(AGenre, id, AIdInterlocuteur, AAcces, {}, AValeur);
  if (AClientLocal) {
    if (FTraceur) FTraceur->TracerSessionClientLocale(id);
    FIdSessionClientLocale = id;
  }
  Enregistrer(session);
  // The watch on the client starts only once the session is registered, so a disconnection
  // reported from then on finds a session to close. Without an interlocutor object there is
  // nothing to watch.
  if (FGestionDeconnexions && AInterlocuteur)
    FGestionDeconnexions->SurveillerClient(AIdInterlocuteur, AInterlocuteur,
                                           Format(GestionSessionsUtilisateurs_RS_RaisonCreation, id.EnTexte()));
  // Level 0 also clears the temporary extensions of the session being left, unlike the -1 used for
  // impersonation.
  if (ARendreCourante) ChangerSessionCourante(session, 0);
  return session;
}

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientExecutable(
    const TypeCreationSessionClientExecutable& ACreation) {
  const IPtr<ISessionUtilisateur> session =
      CreerSessionClient(gsClientExecutable, ACreation.IdSession, ACreation.IdInterlocuteur, ACreation.Interlocuteur,
                         ACreation.Acces, ACreation.RendreCourante, ACreation.ClientLocal, ACreation.Valeur);
  // The information is attached after CreerSessionClient has registered the session and perhaps
  // made it current. Code reached by those notifications must therefore accept a session without
  // this extension.
  TypeInformationsClientExecutable informations;
  informations.Produit = ACreation.Produit;
  informations.GenreApplication = ACreation.GenreApplication;
  informations.Version = ACreation.Version;
  informations.IndicateurConnexion = ACreation.GenreEspace;
  // A client on this very machine is shown as localhost: if FNomPoste is POSTE1, a client giving
  // POSTE1 is recorded as localhost, and one giving POSTE2 keeps its name.
  informations.HoteClient = ACreation.NomPoste == FNomPoste ? String(u"localhost") : ACreation.NomPoste;
  informations.IdentifiantConnu = ACreation.ConnexionDirecte;
  informations.Identifiant = ACreation.IdentifiantPasserelle;
  session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                            Creer<TInformationsSessionClientExecutable>(std::move(informations)));
  return session;
}

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientHttp(
    const TGUID& AIdSession, const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur,
    const TypeDescripteurAcces& AAcces, bool ARendreCourante, const String& ANomEspace) {
  const IPtr<ISessionUtilisateur> session =
      CreerSessionClient(gsClientHttp, AIdSession, AIdInterlocuteur, AInterlocuteur, AAcces, ARendreCourante, false, 0);
  session->AjouterExtension(IInformationsSessionClientHttp::IID, Creer<TInformationsSessionClientHttp>(ANomEspace));
  return session;
}

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionApi(const TGUID& AIdSession,
                                                                        uint8_t AGenreUtilisateur,
                                                                        int32_t AIdentUtilisateur,
                                                                        const std::vector<String>& ADroits) {
  // The null interlocutor makes an identifier reusable only when the session holding it has no
  // interlocutor either and is not current.
  const TGUID id = IdentifiantNouvelleSession(AIdSession, TGUID{});
  const TypeDescripteurAcces acces{3, AutoriseModif, AGenreUtilisateur, AIdentUtilisateur, 0};
  const IPtr<TSessionUtilisateur> session =
      CreerSession(gsApi, id, TGUID{}, acces, {IPtr<IInterface>(Creer<TDroitsApi>(ADroits))}, 0);
  session->AjouterExtension(IInformationsSessionApi::IID, Creer<TInformationsSessionApi>(FInformation->Produit()));
  Enregistrer(session);
  return session;
}

// Builds an unregistered session with the same kind, access, interfaces and value as the source,
// but a null identifier and no interlocutor. Lookups do not find it, so the caller has to keep the
// pointer. The information extension is rebuilt field by field, so a field added to one of these
// types must be added here too.
IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerCopieSession(const IPtr<ISessionUtilisateur>& ASession) {
  const TypeGenreSession genre = ASession->GetGenre();
  const IPtr<TSessionUtilisateur> copie = CreerSession(genre, TGUID{}, TGUID{}, ASession->GetDescripteurAcces(),
                                                       ASession->GetInterfaces(), ASession->GetValeur());
  // A source without its information extension gives a copy without one; that is not an error.
  switch (genre) {
    case gsApplicative:
      if (const auto source = InformationSession<IInformationsSessionApplicative>(ASession))
        copie->AjouterExtension(IInformationsSessionApplicative::IID,
                                Creer<TInformationsSessionApplicative>(
                                    source->GetGenreProduit(), source->GetGenreApplication(), source->GetVersion()));
      break;
    case gsClientExecutable:
      if (const auto source = InformationSession<IInformationsSessionClientExecutable>(ASession)) {
        TypeInformationsClientExecutable informations;
        informations.Produit = source->GetGenreProduit();
        informations.GenreApplication = source->GetGenreApplication();
        informations.Version = source->GetVersion();
        informations.IndicateurConnexion = source->GetIndicateurConnexion();
        informations.HoteClient = source->GetHoteClient();
        informations.IdentifiantConnu = source->GetIdentifiantConnu();
        informations.Identifiant = source->GetIdentifiant();
        // A copy is still the same gateway.
        informations.PasserelleLogin = source->TryGetPasserelleLogin(informations.IdentifiantPasserelleLogin);
        copie->AjouterExtension(IInformationsSessionClientExecutable::IID,
                                Creer<TInformationsSessionClientExecutable>(std::move(informations)));
      }
      break;
    case gsClientHttp:
      if (const auto source = InformationSession<IInformationsSessionClientHttp>(ASession))
        copie->AjouterExtension(IInformationsSessionClientHttp::IID,
                                Creer<TInformationsSessionClientHttp>(source->GetNomEspace()));
      break;
    case gsApi:
      if (const auto source = InformationSession<IInformationsSessionApi>(ASession))
        copie->AjouterExtension(IInformationsSessionApi::IID,
                                Creer<TInformationsSessionApi>(source->GetGenreProduit()));
      break;
  }
  return copie;
}

IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerCopieSessionCourante() {
  return CreerCopieSession(SessionCourante());
}

// ---- The current session ----

void TGestionSessionsUtilisateurs::ChangerSessionCourante(const IPtr<ISessionUtilisateur>& ASession, int32_t ANiveau) {
  const IPtr<ISessionUtilisateur> precedente = SessionCourante();
  FAccesseur->SetSessionCourante(ASession);
  if (FTraceur) FTraceur->TracerChangementSessionCourante(precedente, ASession, ANiveau);
  // Must follow SetSessionCourante: while the session is still current, FermerSession would defer
  // it again. The argument is a new pointer because FermerSession takes a reference and sets the
  // field to null before it ends.
  if (FSessionFermetureDifferee) FermerSession(IPtr<ISessionUtilisateur>(FSessionFermetureDifferee));
  FNotifications->ChangementSessionCourante(ASession, ANiveau);
  // A negative level means the session left will be returned to, so its temporary extensions are
  // kept. ActiverSession and entry into an impersonation pass -1; ordinary changes pass 0 and
  // clear them.
  if (ANiveau >= 0 && precedente) precedente->ViderExtensionsTemporaires();
}

// A null identifier raises an exception through GetSession even when ARequise is false. An unknown
// one raises only if the session is required; otherwise null comes back and the current session is
// unchanged.
IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::ActiverSession(const TGUID& AIdSession, bool ARequise) {
  IPtr<ISessionUtilisateur> session = GetSession(AIdSession);
  if (session)
    ChangerSessionCourante(session, -1);
  else if (ARequise)
    throw Exception(Format(GestionSessionsUtilisateurs_RS_SessionUtilisateurInvalide, AIdSession.EnTexte()));
  return session;
}

// Notes the current session by identifier and stack depth, not by pointer, so the note does not
// keep the session alive. RestaurerContexteSessionCourante takes it back.
TypeContexteSessionCourante TGestionSessionsUtilisateurs::GetContexteSessionCourante() {
  const IPtr<ISessionUtilisateur> courante = SessionCourante();
  if (!courante) return {};
  return {courante->GetIdSession(), courante->GetProfondeurPile()};
}

void TGestionSessionsUtilisateurs::RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) {
  // TrouverSession is used because the session to restore may be the application one, whose null
  // identifier GetSession refuses. If the session was closed in the meantime the lookup gives
  // null, and no session is current afterwards.
  ChangerSessionCourante(TrouverSession(AContexte.IdSession), AContexte.Niveau);
}

// Makes the application session current and stacks the caller's session on it;
// SortirSectionImpersonnalisation undoes this. Sections may nest, since the application session is
// stacked even when it is already current. Entries and exits must be paired.
void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueApp(
    TypeContexteImpersonnalisation& AContexte) {
  const IPtr<ISessionUtilisateur> courante = SessionCourante();
  const IPtr<ISessionUtilisateur> application = TrouverSession(TGUID{});
  if (!application) throw Exception(ChargerChaineRessource(GestionSessionsUtilisateurs_RS_SessionApplicativeInvalide));
  // The depth is read before stacking, so it describes the state to return to. If it reads 0 on
  // entry, the exit passes 0 to ChangerSessionCourante, which clears the temporary extensions
  // gathered by the application session.
  AContexte.NiveauImpersonnalisation = application->GetProfondeurPile();
  ChangerSessionCourante(application, -1);
  application->EmpilerSession(courante);
}

void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueClientLocale(
    TypeContexteImpersonnalisation& AContexte, bool ATolererAbsenceSession) {
  // Set before the early returns, so that a context for which nothing was stacked makes the exit
  // do nothing. Without it, the exit would unstack a session belonging to an outer section.
  AContexte.NiveauImpersonnalisation = kAucuneSectionImpersonnalisation;
  if (ATolererAbsenceSession && FIdSessionClientLocale.EstNul()) return;
  // Reached with a null identifier only when its absence is not tolerated, and GetSession then
  // raises.
  const IPtr<ISessionUtilisateur> clientLocal = GetSession(FIdSessionClientLocale);
  const IPtr<ISessionUtilisateur> courante = SessionCourante();
  // When the local client is already current nothing is stacked, and the context keeps its
  // no-section mark.
  if (!clientLocal || clientLocal == courante) return;
  AContexte.NiveauImpersonnalisation = clientLocal->GetProfondeurPile();
  ChangerSessionCourante(clientLocal, -1);
  clientLocal->EmpilerSession(courante);
}

void TGestionSessionsUtilisateurs::SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) {
  if (AContexte.NiveauImpersonnalisation == kAucuneSectionImpersonnalisation) return;
  const IPtr<ISessionUtilisateur> courante = SessionCourante();
  if (!courante) return;
  // The session to return to comes off the stack of the current one, so the session entered must
  // be current again by the time of the exit. If the stack yields nothing, the current session
  // stays.
  if (const IPtr<ISessionUtilisateur> precedente = courante->DepilerSession())
    ChangerSessionCourante(precedente, AContexte.NiveauImpersonnalisation);
}

// A switch with no way back: nothing is stacked and no context is filled, so it must not be paired
// with SortirSectionImpersonnalisation.
void TGestionSessionsUtilisateurs::BasculerSurLaSessionApplicative() {
  const IPtr<ISessionUtilisateur> application = TrouverSession(TGUID{});
  if (!application) throw Exception(ChargerChaineRessource(GestionSessionsUtilisateurs_RS_SessionApplicativeInvalide));
  ChangerSessionCourante(application, -1);
}

void TGestionSessionsUtilisateurs::PartagerJeton(const TGUID& AIdInterlocuteurCourant,
                                                 const TGUID& AIdNouvelInterlocuteur,
                                                 const IPtr<IInterlocuteur>& ANouvelInterlocuteur,
                                                 const TGUID& AIdSession) {
  const IPtr<ISessionUtilisateur> session = GetSession(AIdSession);
  // Only the interlocutor that holds the session can pass it on. A wrong holder or an unknown
  // session is ignored without an error, whereas a null identifier raises in GetSession.
  if (!session || session->GetIdInterlocuteur() != AIdInterlocuteurCourant) return;
  // From here on FermerSessionsInterlocuteur finds the session under the new interlocutor, so the
  // old one's disconnection no longer closes it.
  session->SetIdInterlocuteur(AIdNouvelInterlocuteur);
  if (FGestionDeconnexions && ANouvelInterlocuteur)
    FGestionDeconnexions->SurveillerClient(AIdNouvelInterlocuteur, ANouvelInterlocuteur,
                                           Format(GestionSessionsUtilisateurs_RS_RaisonPartageJeton, AIdSession.EnTexte()));
}

// ---- Closing ----

void TGestionSessionsUtilisateurs::FermerSession(const IPtr<ISessionUtilisateur>& ASession) {
  if (ASession->EstInvalide()) return;
  if (ASession == SessionCourante()) {
    FSessionFermetureDifferee = ASession;
    return;
  }
  // Subscribers are told while the session is still valid and registered, so they can still read
  // it and find it by identifier.
  FNotifications->FermetureSession(ASession);
  const TGUID id = ASession->GetIdSession();
  // Forgetting the local client makes a tolerant local impersonation return early instead of
  // searching for a closed session.
  if (ASession->GetGenre() == gsClientExecutable && id == FIdSessionClientLocale) FIdSessionClientLocale = TGUID{};
  // A copy shares the null identifier with the application session: only
  // the registered object itself leaves the dictionary.
  const auto trouvee = FIndexSessions.find(id);
  if (trouvee != FIndexSessions.end() && trouvee->second->Session == ASession) {
    // The list entry goes first, because its iterator is stored in the index entry erased next.
    FSessions.erase(trouvee->second);
    FIndexSessions.erase(trouvee);
  }
  // The manager has no values of its own to tell the tracer yet.
  ASession->Invalider(0, 0);
  if (FSessionFermetureDifferee == ASession) FSessionFermetureDifferee = nullptr;
}

void TGestionSessionsUtilisateurs::FermerSessionAvecInterlocuteur(const IPtr<ISessionUtilisateur>& ASession,
                                                                  const TGUID& AIdInterlocuteur,
                                                                  const IPtr<IInterlocuteur>& AInterlocuteur) {
  // The identifier is read before closing, so the reason given to the disconnection manager does
  // not depend on an invalidated session.
  const TGUID id = ASession->GetIdSession();
  FermerSession(ASession);
  // Without an interlocutor object no watch is stopped; callers passing nullptr close only the
  // session.
  if (FGestionDeconnexions && AInterlocuteur)
    FGestionDeconnexions->ArreterSurveillanceClient(AIdInterlocuteur, AInterlocuteur->GetIdentifiant(),
                                                    Format(GestionSessionsUtilisateurs_RS_RaisonFermeture, id.EnTexte()));
}

void TGestionSessionsUtilisateurs::FermerSessionCourante() {
  const IPtr<ISessionUtilisateur> courante = SessionCourante();
  if (!courante || !EstGenreClientOuApi(courante->GetGenre())) return;
  // The application session takes over first, otherwise FermerSession would find the session still
  // current and merely defer it. If a deferred closing was already pending, this change completes
  // it and the call below returns at once.
  ChangerSessionCourante(TrouverSession(TGUID{}), 0);
  FermerSession(courante);
}

std::vector<TGUID> TGestionSessionsUtilisateurs::FermerSessionsInterlocuteur(
    const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur,
    const std::vector<IPtr<IActionSurSession>>& AActions) {
  const auto sessions = Selectionner([&](const IPtr<ISessionUtilisateur>& s) {
    return EstGenreClient(s->GetGenre()) && s->GetIdInterlocuteur() == AIdInterlocuteur;
  });
  std::vector<TGUID> identifiants;
  for (const IPtr<ISessionUtilisateur>& session : sessions) {
    identifiants.push_back(session->GetIdSession());
    // The actions run before the closing, while the session still holds its data.
    for (const IPtr<IActionSurSession>& action : AActions) action->ExecuterSurSession(session);
    FermerSessionAvecInterlocuteur(session, AIdInterlocuteur, AInterlocuteur);
  }
  return identifiants;
}

void TGestionSessionsUtilisateurs::FermerSessionClient(const TGUID& AIdSession,
                                                       const IPtr<IInterlocuteur>& AInterlocuteur) {
  const auto sessions = Selectionner([&](const IPtr<ISessionUtilisateur>& s) {
    return EstGenreClient(s->GetGenre()) && s->GetIdSession() == AIdSession;
  });
  for (const IPtr<ISessionUtilisateur>& session : sessions)
    FermerSessionAvecInterlocuteur(session, session->GetIdInterlocuteur(), AInterlocuteur);
}

void TGestionSessionsUtilisateurs::FermerSessionApi(const TGUID& AIdSession) {
  const auto sessions = Selectionner(
      [&](const IPtr<ISessionUtilisateur>& s) { return s->GetGenre() == gsApi && s->GetIdSession() == AIdSession; });
  for (const IPtr<ISessionUtilisateur>& session : sessions) FermerSessionAvecInterlocuteur(session, TGUID{}, nullptr);
}

void TGestionSessionsUtilisateurs::FermerSessionsClientsHttp() {
  const auto sessions = Selectionner([](const IPtr<ISessionUtilisateur>& s) { return s->GetGenre() == gsClientHttp; });
  for (const IPtr<ISessionUtilisateur>& session : sessions) FermerSessionAvecInterlocuteur(session, TGUID{}, nullptr);
}

void TGestionSessionsUtilisateurs::FermerSessionsSurDisparitionServeur() {
  const auto sessions =
      Selectionner([](const IPtr<ISessionUtilisateur>& s) { return EstGenreClientOuApi(s->GetGenre()); });
  for (const IPtr<ISessionUtilisateur>& session : sessions) FermerSessionAvecInterlocuteur(session, TGUID{}, nullptr);
}

// The current session, if there is one, is only marked here and closes at the next change.
void TGestionSessionsUtilisateurs::FermerSessions() {
  for (const IPtr<ISessionUtilisateur>& session : Selectionner([](const IPtr<ISessionUtilisateur>&) { return true; }))
    FermerSession(session);
}

void TGestionSessionsUtilisateurs::FermerSessionApplicative() {
  const IPtr<ISessionUtilisateur> application = TrouverSession(TGUID{});
  if (!application) return;
  // If the application session is current, this call defers its closing and the change to no
  // session completes it. If another session is current, the application one closes at once.
  // Either way none is current afterwards.
  FermerSession(application);
  ChangerSessionCourante(nullptr, 0);
}

void TGestionSessionsUtilisateurs::FermerToutesSessions() {
  // The application session goes first because its closing leaves no current session, so
  // FermerSessions can then close the others without deferring one. The instantiators and fillers
  // are dropped last, and new ones are needed before another session is created.
  FermerSessionApplicative();
  FermerSessions();
  FRemplisseurs.clear();
  FInstanciateurs.clear();
}

// ---- Every session ----

void TGestionSessionsUtilisateurs::CompleterRemplissageSessions() {
  for (const IPtr<ISessionUtilisateur>& session : Selectionner([](const IPtr<ISessionUtilisateur>&) { return true; }))
    session->CompleterRemplissage();
}

void TGestionSessionsUtilisateurs::RafraichirCachesSessions() {
  for (const IPtr<ISessionUtilisateur>& session : Selectionner([](const IPtr<ISessionUtilisateur>&) { return true; }))
    session->ReinitialiserCaches(nullptr, nullptr, nullptr);
}

std::vector<IPtr<ISessionUtilisateur>> TGestionSessionsUtilisateurs::GetSessions(TypeGenresSession AGenres) {
  return Selectionner([&](const IPtr<ISessionUtilisateur>& s) { return AGenres.Contient(s->GetGenre()); });
}

// Returns the first match in registration order, or null. Kind and user must agree in each case;
// what else is compared depends on the kind.
IPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::ChercherSession(TypeGenreSession AGenre,
                                                                        TypeProduitQuorlane AProduit,
                                                                        TypeGenreApplicationQuorlane AGenreApplication,
                                                                        uint8_t AGenreIndividu,
                                                                        uint32_t AIdentUtilisateur) {
  for (const TEntreeSession& entree : FSessions) {
    const IPtr<ISessionUtilisateur>& session = entree.Session;
    if (session->GetGenre() != AGenre) continue;
    TQui* qui = session->GetQui();
    if (qui == nullptr || qui->GetGenreIndividu() != AGenreIndividu || qui->GetIdentUtilisateur() != AIdentUtilisateur)
      continue;
    bool correspond = true;
    switch (AGenre) {
      case gsApplicative: {
        const auto information = InformationSession<IInformationsSessionApplicative>(session);
        correspond = information && information->GetGenreProduit() == AProduit &&
                     information->GetGenreApplication() == AGenreApplication;
        break;
      }
      case gsClientExecutable: {
        const auto information = InformationSession<IInformationsSessionClientExecutable>(session);
        correspond = information && information->GetGenreProduit() == AProduit &&
                     information->GetGenreApplication() == AGenreApplication;
        break;
      }
      // HTTP sessions match on the user alone: the product and application kind asked for are not
      // compared. API sessions below compare the product but not the application kind.
      case gsClientHttp:
        break;
      case gsApi: {
        const auto information = InformationSession<IInformationsSessionApi>(session);
        correspond = information && information->GetGenreProduit() == AProduit;
        break;
      }
    }
    if (correspond) return session;
  }
  return nullptr;
}

// ---- Counts and display ----

TypeDecompteSessions TGestionSessionsUtilisateurs::GetDecompteSessions() {
  TypeDecompteSessions decompte;
  for (const TEntreeSession& entree : FSessions) {
    const IPtr<ISessionUtilisateur>& session = entree.Session;
    // Only executable clients with an interlocutor count, and this process's own local client is
    // left out. With a local client, two remote KAP_Client sessions and one KAP_Relais, the result
    // is NbClientsLourd 2 and NbRelais 1.
    if (session->GetIdInterlocuteur().EstNul() || session->GetGenre() != gsClientExecutable ||
        entree.IdSession == FIdSessionClientLocale)
      continue;
    const auto information = InformationSession<IInformationsSessionClientExecutable>(session);
    if (!information) continue;
    switch (information->GetGenreApplication()) {
      case KAP_Client:
        ++decompte.NbClientsLourd;
        break;
      case KAP_ServeurHttp:
        ++decompte.NbServeursHttp;
        break;
      case KAP_ServiceWeb:
        ++decompte.NbServicesWeb;
        break;
      case KAP_ClientEchangeData:
        ++decompte.NbClientsEchangeData;
        break;
      case KAP_Relais:
        ++decompte.NbRelais;
        break;
      case KAP_ServeurDonnees:
        ++decompte.NbServeurs;
        break;
      default:
        break;
    }
  }
  return decompte;
}

namespace {

// Accepts the same application kinds that GetDecompteSessions counts. A kind added to only one of
// the two would make the displayed rows disagree with the counts.
bool EstGenreClientAffiche(TypeGenreApplicationQuorlane AGenre) {
  switch (AGenre) {
    case KAP_Client:
    case KAP_ServeurDonnees:
    case KAP_Relais:
    case KAP_ServeurHttp:
    case KAP_ServiceWeb:
    case KAP_ClientEchangeData:
      return true;
    default:
      return false;
  }
}

// The row fields every displayed session gives: identifiers, who, when,
// status.
TypeAffichageSession LigneAffichageCommune(const TGUID& AIdSession, const IPtr<ISessionUtilisateur>& ASession) {
  TypeAffichageSession ligne;
  ligne.IdSession = AIdSession;
  ligne.IdInterlocuteur = ASession->GetIdInterlocuteur();
  // A session without a TQui still gives a row, with its identity fields left at their defaults.
  if (TQui* qui = ASession->GetQui()) {
    ligne.IdentUtilisateur = qui->GetIdentUtilisateur();
    ligne.GetGenreIndividuGUC = qui->GetGenreIndividu();
    ligne.StrIdentite = qui->GetIdentite(kFormeIdentiteAffichage);
  }
  ligne.HeureCreation = ASession->GetHeureCreation();
  ligne.Statut = ASession->GetDescripteurAcces().Statut;
  return ligne;
}

}  // namespace

std::vector<TypeAffichageSession> TGestionSessionsUtilisateurs::GetAffichageSessions(uint32_t AFlags) {
  std::vector<TypeAffichageSession> lignes;
  for (const TEntreeSession& entree : FSessions) {
    const IPtr<ISessionUtilisateur>& session = entree.Session;
    // Without a local client the identifier is null and this test skips the application session
    // instead, which neither branch below would show anyway.
    if (entree.IdSession == FIdSessionClientLocale) continue;
    const TypeGenreSession genre = session->GetGenre();
    // The two flags are separate bits and may be combined; rows keep registration order whatever
    // their kind.
    if ((AFlags & kAffichageClientsExecutables) != 0 && genre == gsClientExecutable &&
        !session->GetIdInterlocuteur().EstNul()) {
      const auto information = InformationSession<IInformationsSessionClientExecutable>(session);
      if (information && EstGenreClientAffiche(information->GetGenreApplication())) {
        TypeAffichageSession ligne = LigneAffichageCommune(entree.IdSession, session);
        ligne.GenreProduit = information->GetGenreProduit();
        ligne.GenreApplication = information->GetGenreApplication();
        ligne.StrVersion =
            FInformation->NomApplicationPourProduit(information->GetVersion(), 4, kNomApplicationAvecGenre,
                                                    information->GetGenreProduit(), information->GetGenreApplication());
        ligne.NomPoste = information->GetHoteClient();
        ligne.ConnexionDirecte = information->GetIdentifiantConnu();
        ligne.IdentifiantPasserelle = information->GetIdentifiant();
        lignes.push_back(std::move(ligne));
      }
    }
    if ((AFlags & kAffichageClientsHttp) != 0 && genre == gsClientHttp &&
        session->GetDescripteurAcces().Protocole == kProtocoleSessionHttpAffichee) {
      TypeAffichageSession ligne = LigneAffichageCommune(entree.IdSession, session);
      // An HTTP session without its information still gives a row, only without the space name,
      // whereas an executable client without it is left out above.
      if (const auto information = InformationSession<IInformationsSessionClientHttp>(session))
        ligne.NomEspace = information->GetNomEspace();
      lignes.push_back(std::move(ligne));
    }
  }
  return lignes;
}

std::vector<TypeDecompteSurveillanceSessions> TGestionSessionsUtilisateurs::GetDecompteSurveillanceSessions() {
  std::vector<TypeDecompteSurveillanceSessions> decomptes;
  std::unordered_map<String, size_t> parClef;
  const auto compter = [&](const String& AProduit, const String& AEspace, bool AClientLourd) {
    // The map gives each key the index of its row, and decomptes.size() is the index the next row
    // will take. For sessions P/E1, P/E2, P/E1 the first two create rows 0 and 1, and the third
    // finds 0 and raises its count to 2. Indices are stored because growing the vector may move
    // its rows.
    const auto [position, nouvelle] = parClef.try_emplace(AProduit + AEspace, decomptes.size());
    if (nouvelle)
      decomptes.push_back({AProduit, AEspace, AClientLourd, 1});
    else
      ++decomptes[position->second].Nombre;
  };
  for (const TEntreeSession& entree : FSessions) {
    const IPtr<ISessionUtilisateur>& session = entree.Session;
    if (entree.IdSession == FIdSessionClientLocale) continue;
    const TypeGenreSession genre = session->GetGenre();
    if (genre == gsClientExecutable && !session->GetIdInterlocuteur().EstNul()) {
      const auto information = InformationSession<IInformationsSessionClientExecutable>(session);
      if (information && information->GetGenreApplication() == KAP_Client)
        compter(NomProduitQuorlane(information->GetGenreProduit()),
                LibelleGenreEspace(information->GetIndicateurConnexion()), true);
    } else if (genre == gsClientHttp && session->GetDescripteurAcces().Protocole == kProtocoleSessionHttpAffichee) {
      const auto information = InformationSession<IInformationsSessionClientHttp>(session);
      // An HTTP session's information names no product, so the product of this application stands
      // for it. Missing information counts under an empty space name.
      compter(NomProduitQuorlane(FInformation->Produit()), information ? information->GetNomEspace() : String(), false);
    }
  }
  return decomptes;
}

}  // namespace ql
