/*
 * Implements four services: mail profiles, the ability to send mail, event journals and remote
 * file operations. The first three relay to an object received at construction and answer with an
 * empty value, or do nothing, when it is absent; profile changes are checked and profile secrets
 * blanked on the way. The file service keeps a table of workers by target name: server processes
 * fill it through EnregistrementCible, and each file operation looks its worker up through one
 * common method. File operations return nothing directly, as results and refusals go to the
 * caller's callback.
 */
#include "controller/servicesdistants/ServicesApplicationsControleur.h"

#include <algorithm>
#include <utility>

#include "controller/parametres/PersistanceInfosServeurAnnexe.h"
#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "controller/systemefichiers/CallbackWorkerServiceSystemeFichiersADistance.h"
#include "data/administration/ImplAdminServeur_JournalEvenement.h"
#include "framework/application/AccesDossiersApplication.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/systeme/QLPath.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

// These three interfaces are the ones described through TInfoServiceInvocableAuto in the
// DeclarerProxies methods below; the file service takes its description from a function of its
// own.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceFournisseurJournalEvenements)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceFournisseurJournalEvenements)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceProfilsMessagerie)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceProfilsMessagerie)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceCapaciteEnvoiMailServeur)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceCapaciteEnvoiMailServeur)

namespace {

// The limit is inclusive: a text of exactly the maximum size passes, one unit more is refused. The
// message names the field and the limit, not the text.
void VerifierLongueurChampProfil(const char* AChamp, const String& ATexte) {
  if (ATexte.size() > kLongueurMaxChampProfilMessagerie)
    throw Exception(
        Format(ServicesApplicationsControleur_RS_ChampProfilTropLong_SD, AChamp, kLongueurMaxChampProfilMessagerie));
}

// Measures the masked block as received, without unmasking it, so the limit applies to the stored
// form and not to the length of the clear secret.
void VerifierLongueurChampProfil(const char* AChamp, const TypeValeurOffusquee& AValeur) {
  if (AValeur.ValeurOffusquee.size() > kTailleMaxBlocOffusque)
    throw Exception(Format(ServicesApplicationsControleur_RS_ValeurProfilTropLongue_SD, AChamp, kTailleMaxBlocOffusque));
}

// Every text of a profile a caller sent, within the bounds.
void VerifierBornesProfil(const TypeProfilMessagerie& AProfil) {
  // The type of each field selects the overload, and so the limit that applies. The first field
  // over its limit raises, so a caller learns of one at a time. The list is written by hand: a
  // text field added to the profile types stays unbounded until it is added here.
  const TypeConfigSmtp& smtp = AProfil.ConfigSmtp;
  const TypeConfigOAuthSmtp& oauth = smtp.ConfigOAuth;
  VerifierLongueurChampProfil("Identifiant", AProfil.Identifiant);
  VerifierLongueurChampProfil("Nom", AProfil.Nom);
  VerifierLongueurChampProfil("NomServeur", smtp.NomServeur);
  VerifierLongueurChampProfil("NomClient", smtp.NomClient);
  VerifierLongueurChampProfil("Identifiant", smtp.Identifiant);
  VerifierLongueurChampProfil("MotDePasse", smtp.MotDePasse);
  VerifierLongueurChampProfil("IdClient", oauth.IdClient);
  VerifierLongueurChampProfil("SecretClient", oauth.SecretClient);
  VerifierLongueurChampProfil("PointTermAutorisation", oauth.PointTermAutorisation);
  VerifierLongueurChampProfil("PointTermJeton", oauth.PointTermJeton);
  VerifierLongueurChampProfil("PointTermPeripherique", oauth.PointTermPeripherique);
  VerifierLongueurChampProfil("Etendue", oauth.Etendue);
  VerifierLongueurChampProfil("JetonAcces", oauth.JetonAcces);
  VerifierLongueurChampProfil("JetonActualisation", oauth.JetonActualisation);
}

}  // namespace

TServiceProfilsMessagerie::TServiceProfilsMessagerie(TListeProxiesServicesInvocables* AListeProxies,
                                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                     IPtr<IGestionProfilsMessagerie> AGestion)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestion(std::move(AGestion)) {}

void TServiceProfilsMessagerie::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceProfilsMessagerie>(), kTousTypesClients, false));
}

// Gives the same profiles to every caller, but their secrets only to sessions that pass the
// server-process test; for the others the four secret fields are blanked.
TArrayProfilMessagerie TServiceProfilsMessagerie::RecupererListe() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FGestion) return {};
  TArrayProfilMessagerie profils = FGestion->RecupererListe();
  if (AccesProcessusServeurAutorise(GetSession())) return profils;
  // The loop edits this call's own array. Names, servers and account identifiers remain readable,
  // so a new secret field in the profile types must be blanked here as well.
  for (TypeProfilMessagerie& profil : profils) {
    profil.ConfigSmtp.MotDePasse = TypeMotDePasseOffusque(u"");
    profil.ConfigSmtp.ConfigOAuth.SecretClient = TypeMotDePasseOffusque(u"");
    profil.ConfigSmtp.ConfigOAuth.JetonAcces = TypeMotDePasseOffusque(u"");
    profil.ConfigSmtp.ConfigOAuth.JetonActualisation = TypeMotDePasseOffusque(u"");
  }
  return profils;
}

// Common gate of the three changes below, to be called before the manager is touched. A null
// AProfil means a deletion, for which only the right and the length of the identifier are checked.
void TServiceProfilsMessagerie::VerifierModification(const String& AIdentifiant, const TypeProfilMessagerie* AProfil) {
  // Comes first, so that a caller without the right gets that refusal and learns nothing about
  // limits or the number of profiles.
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  VerifierLongueurChampProfil("Identifiant", AIdentifiant);
  // Without a manager there is no list to count and the callers change nothing, so the remaining
  // checks are skipped.
  if (!AProfil || !FGestion) return;
  VerifierBornesProfil(*AProfil);
  const TArrayProfilMessagerie profils = FGestion->RecupererListe();
  // A change counts as a replacement only if its identifier is not empty and is already in the
  // list. With the list full, modifying an existing "a" passes, while modifying an unknown "b" is
  // treated as an addition and refused.
  const bool remplace = !AIdentifiant.empty() && std::any_of(profils.begin(), profils.end(), [&](const auto& AExistant) {
    return AExistant.Identifiant == AIdentifiant;
  });
  if (!remplace && profils.size() >= kNombreMaxProfilsMessagerie)
    throw Exception(Format(ServicesApplicationsControleur_RS_TropDeProfils_D, kNombreMaxProfilsMessagerie));
}

void TServiceProfilsMessagerie::AjouterProfil(const TypeProfilMessagerie& AProfil) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The empty identifier makes the check count this as an addition, whatever Identifiant the
  // profile itself carries.
  VerifierModification(String(), &AProfil);
  if (FGestion) FGestion->AjouterProfil(AProfil);
}

void TServiceProfilsMessagerie::ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The identifier of the profile to change and the one inside AProfil are separate values and may
  // differ; both are checked for length.
  VerifierModification(AIdentifiant, &AProfil);
  if (FGestion) FGestion->ModifierProfil(AIdentifiant, AProfil);
}

void TServiceProfilsMessagerie::SupprimerProfil(const String& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An identifier that matches no profile passes this check; the manager receives it as it is.
  VerifierModification(AIdentifiant, nullptr);
  if (FGestion) FGestion->SupprimerProfil(AIdentifiant);
}

TServiceCapaciteEnvoiMailServeur::TServiceCapaciteEnvoiMailServeur(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionEnvoiMail> AGestion)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestion(std::move(AGestion)) {}

void TServiceCapaciteEnvoiMailServeur::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceCapaciteEnvoiMailServeur>(), kTousTypesClients, false));
}

bool TServiceCapaciteEnvoiMailServeur::GetPermetEnvoi() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // No manager means that sending is not possible: the answer is false, not an exception.
  return FGestion && FGestion->GetPermetEnvoi();
}

// The two sources serve different methods: AJournal answers for this server's journal and its
// extractions, APersistances only helps to locate the data folder of an annex server.
TServiceFournisseurJournalEvenements::TServiceFournisseurJournalEvenements(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IAdminJournalEvenement> AJournal, IPtr<IListePersistanceParametresApplicatif> APersistances)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FJournal(std::move(AJournal)),
      FPersistances(std::move(APersistances)) {}

void TServiceFournisseurJournalEvenements::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceFournisseurJournalEvenements>(), kTousTypesClients, false));
}

String TServiceFournisseurJournalEvenements::GetJournal(const std::vector<String>& ACategories,
                                                        int32_t AIndiceJournal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An absent journal reads as an empty string, which a caller cannot tell from a journal that
  // returned one.
  return FJournal ? FJournal->GetJournalXml(ACategories, AIndiceJournal) : String();
}

String TServiceFournisseurJournalEvenements::GetExtractionJournal(const TypeDescripteurArticle& ADescripteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The limits are checked before the journal is tested, so an oversized descriptor is refused
  // even when there is no journal to search.
  if (ADescripteur.size() > kNombreMaxChampsDescripteurExtraction)
    throw Exception(Format(ServicesApplicationsControleur_RS_DescripteurTropLong, ADescripteur.size(),
                           kNombreMaxChampsDescripteurExtraction));
  // Sizes are taken in UTF-8 bytes, so "é" counts for 2. The position reported starts at 1: a
  // fault in ADescripteur[0] is announced as field 1.
  for (size_t i = 0; i < ADescripteur.size(); ++i)
    if (StringVersUtf8(ADescripteur[i].valeur).size() > kTailleMaxValeurDescripteurExtraction)
      throw Exception(Format(ServicesApplicationsControleur_RS_ValeurDescripteurTropLongue, i + 1,
                             kTailleMaxValeurDescripteurExtraction));
  return FJournal ? FJournal->GetExtraction(ADescripteur) : String();
}

// Reads another server's journal straight from its data folder, without going through FJournal.
// The journal object is created for this one call on the "Journaux" subfolder, so nothing is kept
// between calls.
String TServiceFournisseurJournalEvenements::GetJournalServeurAnnexe(TypeGenreApplicationQuorlane AGenreServeur,
                                                                     const std::vector<String>& ACategories,
                                                                     int32_t AIndiceJournal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String dossier = TPersistanceInfosServeurAnnexe::GetRepertoireData(FPersistances, AGenreServeur);
  // An unknown data folder gives an empty journal; going on would build a path from "Journaux"
  // alone.
  if (dossier.empty()) return {};
  return Creer<TAdminServeurJournalEvenement>(TPath::Make(dossier, u"Journaux"))
      ->GetJournalXml(ACategories, AIndiceJournal);
}

TServiceSystemeFichiersADistance::TServiceSystemeFichiersADistance(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique, IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FFabrique(std::move(AFabrique)) {
  // Without persistence the controller has no worker for its own machine, and operations on the
  // empty target are answered as a missing target.
  if (!APersistance) return;
  // The process's data root is an allowed root of the worker; none when no
  // special-folder service is registered.
  const IPtr<IDossierSpecial> dossiers = GetDossierSpecial(true);
  // The empty name is the key of the controller's own worker. EnregistrementCible refuses that
  // name, so this entry is neither replaced nor removed afterwards.
  FWorkers.emplace(String(), CreerWorkerSystemeFichiersADistance(std::move(APersistance),
                                                                 dossiers ? dossiers->GetDossierDonnees() : String()));
}

void TServiceSystemeFichiersADistance::DeclarerProxies() {
  // Needs the invoker factory, unlike the other three services here: its methods receive callbacks
  // through which the caller is reached again.
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceSystemeFichiersADistance(FFabrique),
                                                                         kTousTypesClients, false));
}

void TServiceSystemeFichiersADistance::EnregistrementCible(
    const String& ACible, const IPtr<ICallbackWorkerServiceSystemeFichiersADistance>& AWorker) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A worker receives every path and file content the consoles send to its
  // target: only the product's server processes register, replace or remove
  // one, the right the serving list checked before the call.
  // The empty target is the controller's own machine, whatever a caller
  // registers.
  if (ACible.empty())
    throw EExceptionSerialisable(ChargerChaineRessource(ServicesApplicationsControleur_RS_CibleControleurReservee));
  if (ACible.size() > kLongueurMaxCibleSystemeFichiers)
    throw EExceptionSerialisable(Format(ServicesApplicationsControleur_RS_CibleTropLongue_D,
                                        static_cast<int32_t>(kLongueurMaxCibleSystemeFichiers)));
  // A null worker withdraws the target. Withdrawing an unknown one does nothing, and as the count
  // is tested further down, a full table never prevents a removal.
  if (!AWorker) {
    FWorkers.erase(ACible);
    return;
  }
  // A known target is replaced before the count is tested, so a server process can register again
  // when the table is full. The controller's own entry comes on top of the limit: with a limit of
  // N, the table holds at most N + 1 workers.
  const auto existant = FWorkers.find(ACible);
  if (existant != FWorkers.end()) {
    existant->second = AWorker;
    return;
  }
  // The controller's own target is not counted.
  if (FWorkers.size() - FWorkers.count(String()) >= kNombreMaxCiblesSystemeFichiers)
    throw EExceptionSerialisable(Format(ServicesApplicationsControleur_RS_TropDeCibles_D,
                                        static_cast<int32_t>(kNombreMaxCiblesSystemeFichiers)));
  FWorkers.emplace(ACible, AWorker);
}

// Common entry of all the file operations: checks the right, then finds the worker. A null result
// means that the refusal has already been sent to ACallback, so the caller just stops and must not
// signal it a second time. Without a callback the refusal stays silent.
IPtr<ICallbackWorkerServiceSystemeFichiersADistance> TServiceSystemeFichiersADistance::Worker(
    const String& ACible, const IPtr<ICallbackStatutOperation>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // Uses the capability of the declared right itself, so the two cannot drift apart. That
    // constant must hold a capability, as it is dereferenced without a test.
    VerifierCapaciteAdministration(*kDroitOperationsSystemeFichiersADistance.Capacite);
  } catch (const EExceptionDroitsInsuffisants& e) {
    // Only a lack of rights is turned into a callback message; any other exception reaches the
    // caller as an exception.
    if (ACallback) ACallback->SignalerEchec(e.Message());
    return nullptr;
  }
  // The name must match exactly what was registered; the empty name leads to the controller's own
  // machine.
  const auto trouve = FWorkers.find(ACible);
  if (trouve == FWorkers.end()) {
    if (ACallback) ACallback->SignalerEchec(ChargerChaineRessource(ServicesApplicationsControleur_RS_CibleManquante));
    return nullptr;
  }
  return trouve->second;
}

// Model for the operations below: the callback is passed to Worker as its status interface, enough
// to signal a failure, and then to the worker in its full type to receive the result.
void TServiceSystemeFichiersADistance::GetInfosServeur(const String& ACible,
                                                       const IPtr<ICallbackInfoServeur>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback))) worker->GetInfosServeur(ACallback);
}

void TServiceSystemeFichiersADistance::GetPartageMemorises(const String& ACible,
                                                           const IPtr<ICallbackPartageMemorises>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback)))
    worker->GetPartageMemorises(ACallback);
}

// The path and both flags go to the worker as received; nothing is resolved or tested on this
// side, since the path has a meaning only on the target's machine.
void TServiceSystemeFichiersADistance::TestAccesChemin(const String& ACible, const String& AChemin,
                                                       bool ACheminEstUnFichier, bool AVerifierDroitEcrire,
                                                       const IPtr<ICallbackAccesChemin>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback)))
    worker->TestAccesChemin(AChemin, ACheminEstUnFichier, AVerifierDroitEcrire, ACallback);
}

void TServiceSystemeFichiersADistance::GetRepertoiresFils(const String& ACible, const String& ARepertoirePere,
                                                          bool AFichiersCaches,
                                                          const IPtr<ICallbackListeRepertoire>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback)))
    worker->GetRepertoiresFils(ARepertoirePere, AFichiersCaches, ACallback);
}

// The filters are relayed without being interpreted, so their syntax, and the meaning of an empty
// list, are the worker's to decide.
void TServiceSystemeFichiersADistance::GetRepertoiresEtFichiers(
    const String& ACible, const String& ARepertoirePere, const std::vector<String>& AFiltres, bool AFichiersCaches,
    const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback)))
    worker->GetRepertoiresEtFichiers(ARepertoirePere, AFiltres, AFichiersCaches, ACallback);
}

// Here the callback already is the status interface, so the same pointer serves for a refusal by
// Worker and for the outcome of the operation.
void TServiceSystemeFichiersADistance::CreerDossier(const String& ACible, const String& ADossierPere,
                                                    const String& ANouveauRepertoire,
                                                    const IPtr<ICallbackStatutOperation>& ACallback) {
  if (const auto worker = Worker(ACible, ACallback)) worker->CreerDossier(ADossierPere, ANouveauRepertoire, ACallback);
}

// The parent folder and the two names stay separate up to the worker, which is left to join them.
void TServiceSystemeFichiersADistance::RenommerDossier(const String& ACible, const String& ADossierPere,
                                                       const String& AAncienNom, const String& ANouveauNom,
                                                       const IPtr<ICallbackStatutOperation>& ACallback) {
  if (const auto worker = Worker(ACible, ACallback))
    worker->RenommerDossier(ADossierPere, AAncienNom, ANouveauNom, ACallback);
}

void TServiceSystemeFichiersADistance::EditerPartage(const String& ACible, const String& ANomPartage, bool APartage,
                                                     const IPtr<ICallbackStatutOperation>& ACallback) {
  if (const auto worker = Worker(ACible, ACallback)) worker->EditerPartage(ANomPartage, APartage, ACallback);
}

// The content comes back through ACallback, as does a refusal: the return of this method says
// nothing about success.
void TServiceSystemeFichiersADistance::RecupererContenuFichier(const String& ACible, const String& AChemin,
                                                               const IPtr<ICallbackContenuFichier>& ACallback) {
  if (const auto worker = Worker(ACible, IPtr<ICallbackStatutOperation>(ACallback)))
    worker->RecupererContenuFichier(AChemin, ACallback);
}

// The bytes are handed over whole in a single call, and only after the right and the target have
// been accepted.
void TServiceSystemeFichiersADistance::EnregistrerContenuFichier(const String& ACible, const String& AChemin,
                                                                 const std::vector<uint8_t>& AContenu,
                                                                 const IPtr<ICallbackStatutOperation>& ACallback) {
  if (const auto worker = Worker(ACible, ACallback)) worker->EnregistrerContenuFichier(AChemin, AContenu, ACallback);
}

}  // namespace ql
