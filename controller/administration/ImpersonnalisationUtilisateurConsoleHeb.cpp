#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"

#include <utility>
#include <vector>

#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "web/http/EchangeServeurHttp.h"
#include "web/http/requete/RequeteHttp.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

namespace {

// The trace's single level.
constexpr int32_t kNiveauTraceConsoleHeb = 1;

}  // namespace

TImpersonnalisationUtilisateurConsoleHeb::TImpersonnalisationUtilisateurConsoleHeb(
    IPtr<IGestionSessionsUtilisateurs> ASessions, StringView ADossierJournaux,
    const IPtr<IAdminJournalEvenement>& AJournal)
    : TImplemente(true),
      FSessions(std::move(ASessions)),
      FTrace(std::make_unique<TTraceSimple>(String(kNomTrace),
                                            TPath::Combine({String(ADossierJournaux), kDossierTrace, kFichierTrace}),
                                            true, kNiveauTraceConsoleHeb, true)) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (OptionsCommunProduits().TracesSessionsUtilisateurs) {
    FTrace->Effacer();
    FTrace->Activer(kNiveauTraceConsoleHeb);
  }
  const int32_t identSimule = OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement;
  // Every request without a header then runs with that user's rights: the
  // operators must see it in the journal.
  if (identSimule != 0 && AJournal)
    AJournal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalAvertissement,
                               Format(ImpersonnalisationConsoleHeb_RS_UtilisateurSimule, identSimule));
}

TImpersonnalisationUtilisateurConsoleHeb::~TImpersonnalisationUtilisateurConsoleHeb() = default;

String TImpersonnalisationUtilisateurConsoleHeb::EntetesInconnusMasques(const TEchangeServeurHttp& AEchange) {
  const TRequeteServeurHttp* requete = AEchange.GetRequete();
  if (!requete) return {};
  const TEncoding& ansi = *TEncoding::ANSI();
  String texte;
  for (const auto& [nom, valeur] : requete->AutresEntetes()) {
    const String nomTexte = ansi.GetString(std::vector<uint8_t>(nom.begin(), nom.end()));
    const String valeurTracee = EstEnteteSecretHttp(nomTexte)
                                    ? String(kValeurMasqueeHttp)
                                    : ansi.GetString(std::vector<uint8_t>(valeur.begin(), valeur.end()));
    texte += nomTexte + u" : " + valeurTracee + u"\r\n";
  }
  return texte;
}

IPtr<ISessionUtilisateur> TImpersonnalisationUtilisateurConsoleHeb::SessionDeLEntete(const String& AEntete) {
  FTrace->FormatterEtTracer(kNiveauTraceConsoleHeb, ImpersonnalisationConsoleHeb_RS_EnteteTrouvee,
                            String(kValeurMasqueeHttp));
  const TGUID idSession = TGUID::DepuisTexte(AEntete);
  // The manager refuses to look the application's session up by its null
  // identifier; it is found among the sessions of its kind (and refused
  // below like any session that is no administrator's).
  if (idSession.EstNul()) {
    const std::vector<IPtr<ISessionUtilisateur>> applications = FSessions->GetSessions({gsApplicative});
    return applications.empty() ? nullptr : applications.front();
  }
  return FSessions->GetSession(idSession);
}

IPtr<ISessionUtilisateur> TImpersonnalisationUtilisateurConsoleHeb::SessionUtilisateurSimule(int32_t AIdent) {
  IPtr<ISessionUtilisateur> session = FSessions->GetSession(kIdSessionUtilisateurSimule);
  // A session left by an earlier setting of the option stands for another
  // user, whatever its who-object's class: it is closed (by its own
  // identifier, its interlocutor being the null one of every local
  // session) and made again.
  if (session && (session->GetQui() == nullptr ||
                  session->GetQui()->GetIdentUtilisateur() != static_cast<uint32_t>(AIdent))) {
    FSessions->FermerSessionClient(kIdSessionUtilisateurSimule, nullptr);
    session = nullptr;
  }
  if (session) return session;
  TypeDescripteurAcces acces;
  // The first access value of a client's session is its application kind.
  acces.StatutDemande = static_cast<uint8_t>(KAP_AdminServeurHttp);
  acces.GenreUtilisateur = 0;
  acces.IdentUtilisateur = AIdent;
  return FSessions->CreerSessionClientHttp(kIdSessionUtilisateurSimule, TGUID{}, nullptr, acces, false, String());
}

bool TImpersonnalisationUtilisateurConsoleHeb::EstSessionAdministration(const IPtr<ISessionUtilisateur>& ASession) {
  TQui* qui = ASession->GetQui();
  IPtr<IQuiUtilisateurUTI> utilisateur;
  if (Supports<IQuiUtilisateurUTI>(qui, utilisateur)) return true;
  auto* admin = dynamic_cast<TQuiAdminServeur*>(qui);
  return admin != nullptr &&
         admin->GetIdentUtilisateur() == static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion);
}

std::unique_ptr<TObject> TImpersonnalisationUtilisateurConsoleHeb::Impersonnaliser(TEchangeServeurHttp& AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FTrace->EstActive(kNiveauTraceConsoleHeb))
    FTrace->FormatterEtTracer(kNiveauTraceConsoleHeb, ImpersonnalisationConsoleHeb_RS_EntetesInconnus,
                              EntetesInconnusMasques(AEchange));
  const String entete = AEchange.GetEnteteRequeteParNom(kEnteteIdSessionAdministrateurHttp);
  const int32_t identSimule = OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement;
  if (entete.empty() && identSimule == 0) {
    FTrace->Tracer(ChargerChaineRessource(ImpersonnalisationConsoleHeb_RS_PasDEntete), kNiveauTraceConsoleHeb);
    return nullptr;
  }
  const IPtr<ISessionUtilisateur> session =
      entete.empty() ? SessionUtilisateurSimule(identSimule) : SessionDeLEntete(entete);
  if (!session) {
    FTrace->Tracer(ChargerChaineRessource(ImpersonnalisationConsoleHeb_RS_SessionNonTrouvee), kNiveauTraceConsoleHeb);
    return nullptr;
  }
  FTrace->Tracer(ChargerChaineRessource(ImpersonnalisationConsoleHeb_RS_SessionTrouvee), kNiveauTraceConsoleHeb);
  if (!EstSessionAdministration(session)) {
    FTrace->Tracer(ChargerChaineRessource(ImpersonnalisationConsoleHeb_RS_PasDImpersonnalisation),
                   kNiveauTraceConsoleHeb);
    return nullptr;
  }
  const TypeContexteSessionCourante courant = FSessions->GetContexteSessionCourante();
  auto contexte = std::make_unique<TInfosUtilisateurConnecte>(
      TypeContexteRestaurationSession{courant.IdSession, courant.Niveau});
  // Not required: a session closed meanwhile leaves the current one as it
  // is, and the end restores the saved context all the same.
  (void)FSessions->ActiverSession(session->GetIdSession(), false);
  return contexte;
}

void TImpersonnalisationUtilisateurConsoleHeb::Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Taken from the caller first: freed and nil whatever happens below.
  const std::unique_ptr<TObject> objet = std::move(AContexte);
  if (!objet) return;
  const auto* infos = dynamic_cast<const TInfosUtilisateurConnecte*>(objet.get());
  if (infos == nullptr) LeverErreurTranstypage();
  const TypeContexteRestaurationSession& sauve = infos->GetContexteSession();
  FSessions->RestaurerContexteSessionCourante({sauve.IdSession, sauve.NiveauImpersonnalisation});
}

}  // namespace ql
