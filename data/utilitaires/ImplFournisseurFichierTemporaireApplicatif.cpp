/*
 * Hands out GUID-based paths in a folder reserved for the running process and keeps a list of
 * cached files, each with a deadline in ticks. The constructor registers the purge service, clears
 * leftovers and creates the folder; the destructor clears again and withdraws the service.
 * AjouterFichierCache sets the deadlines, which are enforced on lookup by GetFichierCache and
 * periodically by Nettoyer, called from the service. The service knows its provider through a
 * plain pointer, which Detacher must clear before the provider goes.
 */
#include "data/utilitaires/ImplFournisseurFichierTemporaireApplicatif.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/GUID.h"
#include "framework/systeme/InformationsSysteme.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Deletes a cached file; true when no file is left at that path.
bool SupprimerFichierCache(const String& AFichier) {
  const std::string chemin = StringVersUtf8(AFichier);
  try {
    platform::SupprimerFichier(chemin);
  } catch (...) {
  }
  // The file's absence decides, not the outcome of the deletion: a file that was already gone
  // counts as deleted.
  return !platform::CheminExiste(chemin);
}

// Whether a sub-folder of the work folder belongs to a running process: its
// name is a process identifier in decimal and that process runs.
bool DossierDeProcessusEnCours(StringView ANom, uint32_t AIdProcessusCourant) {
  // The largest 32-bit identifier, 4294967295, has ten digits, and ten digits cannot overflow the
  // 64-bit sum below. A name refused here or below counts as no running process, so
  // NettoyerProcessusTermines deletes its folder.
  if (ANom.empty() || ANom.size() > 10) return false;
  uint64_t numero = 0;
  for (char16_t c : ANom) {
    if (c < u'0' || c > u'9') return false;
    numero = numero * 10 + (c - u'0');
  }
  if (numero > std::numeric_limits<uint32_t>::max()) return false;
  const auto pid = static_cast<uint32_t>(numero);
  return pid == AIdProcessusCourant || ProcessusActif(pid) || ProcessusPresent(pid);
}

}  // namespace

TServiceQuorlaneNettoyageFichiersCache::TServiceQuorlaneNettoyageFichiersCache(
    TFournisseurFichierTemporaireApplicatif* AFournisseur, int64_t APeriodeMs, IPtr<IHorlogeTicks> AHorloge)
    : FFournisseur(AFournisseur), FPeriodeMs(APeriodeMs), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  FTickProchainNettoyage = FHorloge->GetTickCountMs() + FPeriodeMs;
}

bool TServiceQuorlaneNettoyageFichiersCache::Executer() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  if (FFournisseur && maintenant >= FTickProchainNettoyage) {
    // Counted from now and set before the purge, so that a throw still waits a full period. With a
    // period of 60000 ms, a run due at 60000 but made at 75000 puts the next one at 135000.
    FTickProchainNettoyage = maintenant + FPeriodeMs;
    FFournisseur->Nettoyer(kNettoyerCacheExpire);
  }
  return true;
}

TFournisseurFichierTemporaireApplicatif::TFournisseurFichierTemporaireApplicatif(
    const IPtr<IDossierSpecial>& ADossiers, int32_t APeriodePurgeSecondes, bool ABouclePrincipale,
    StringView ANomDossierTravail, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FDossiers(ADossiers),
      FIdProcessus(platform::IdentifiantProcessusCourant()),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  FDossierTravail = AvecSeparateurFinal(
      FDossiers->GetDossier(kBaseDonneesMachine, NDS_Application, kOptionCreerDossier,
                            ANomDossierTravail.empty() ? StringView(kDossierTravailParDefaut) : ANomDossierTravail));
  FServiceNettoyage = Creer<TServiceQuorlaneNettoyageFichiersCache>(
      this, static_cast<int64_t>(APeriodePurgeSecondes) * 1000, FHorloge);
  TServicesApplication::Ajouter(FServiceNettoyage, ABouclePrincipale ? dsiBouclePrincApp : dsiIdle, psiIndifferent,
                                true);
  FDossierProcessus = FDossierTravail + Utf8VersString(std::to_string(FIdProcessus)) + u"/";
  try {
    // The service must already exist, since Nettoyer switches it on or off. Process identifiers
    // are reused, so a folder of the same number may remain from an earlier process; it is deleted
    // before the new one is created.
    Nettoyer(kNettoyerProcessusTermines | kNettoyerDossierProcessus);
    AppelerPlateforme([&] { platform::CreerDossierEtParents(StringVersUtf8(FDossierProcessus)); });
  } catch (...) {
    // The destructor does not run when the constructor throws, so the service already registered
    // is detached and withdrawn here.
    FServiceNettoyage->Detacher();
    TServicesApplication::Enlever(FServiceNettoyage);
    throw;
  }
}

TFournisseurFichierTemporaireApplicatif::~TFournisseurFichierTemporaireApplicatif() {
  // An exception leaving a destructor would end the program, so a failed cleanup is dropped and
  // the service is still withdrawn.
  try {
    Nettoyer(kNettoyerProcessusTermines | kNettoyerDossierProcessus);
  } catch (...) {
  }
  FServiceNettoyage->Detacher();
  TServicesApplication::Enlever(FServiceNettoyage);
}

String TFournisseurFichierTemporaireApplicatif::NouveauNomFichier(StringView AExtension) {
  QL_VERIFIER_SEQUENCE(FSequence);
  String nom;
  do {
    nom = FDossierProcessus + CreerGUID().EnTexte() + String(AExtension);
  } while (TPath::Exists(nom));
  return nom;
}

String TFournisseurFichierTemporaireApplicatif::GetFichierCache(StringView AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto entree = std::find_if(FCache.begin(), FCache.end(),
                                   [&](const TypeFichierEnCache& AEntree) { return AEntree.Identifiant == AIdentifiant; });
  if (entree == FCache.end()) return {};
  if (FHorloge->GetTickCountMs() < entree->TickcountMax && TPath::Exists(entree->NomFichierCache))
    return entree->NomFichierCache;
  SupprimerFichierCache(entree->NomFichierCache);
  FCache.erase(entree);
  return {};
}

String TFournisseurFichierTemporaireApplicatif::NouveauRepertoire() {
  QL_VERIFIER_SEQUENCE(FSequence);
  String nom;
  do {
    nom = FDossierProcessus + CreerGUID().EnTexte();
  } while (TPath::Exists(nom));
  AppelerPlateforme([&] { platform::CreerDossierEtParents(StringVersUtf8(nom)); });
  return nom;
}

void TFournisseurFichierTemporaireApplicatif::AjouterFichierCache(StringView AIdentifiant, StringView AFichier,
                                                                   int32_t ADureeVieSecondes) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Widened before multiplying: 32-bit milliseconds would overflow beyond 2147483 seconds. A life
  // of 30 seconds given at tick 5000 expires at 35000, and GetFichierCache refuses the entry from
  // that very tick.
  const int64_t expiration = ADureeVieSecondes == 0
                                 ? std::numeric_limits<int64_t>::max()
                                 : FHorloge->GetTickCountMs() + static_cast<int64_t>(ADureeVieSecondes) * 1000;
  const auto entree = std::find_if(FCache.begin(), FCache.end(),
                                   [&](const TypeFichierEnCache& AEntree) { return AEntree.Identifiant == AIdentifiant; });
  if (entree != FCache.end()) {
    // Caching the same path again only renews the deadline; deleting it here would destroy the
    // file just handed in.
    if (entree->NomFichierCache != AFichier) {
      SupprimerFichierCache(entree->NomFichierCache);
      entree->NomFichierCache = String(AFichier);
    }
    entree->TickcountMax = expiration;
    return;
  }
  FCache.push_back({String(AIdentifiant), String(AFichier), expiration});
  // A new entry that never expires does not by itself wake an inactive service.
  if (FServiceNettoyage->GetActif() || ADureeVieSecondes > 0) FServiceNettoyage->SetActif(true);
}

void TFournisseurFichierTemporaireApplicatif::Nettoyer(uint32_t AOptions) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AOptions & kNettoyerDossierProcessus) TDirectory::Delete(FDossierProcessus, true);
  if (AOptions & kNettoyerProcessusTermines) NettoyerProcessusTermines();
  if (AOptions & kNettoyerCacheExpire) NettoyerCacheExpire();
  FServiceNettoyage->SetActif(!FCache.empty());
}

void TFournisseurFichierTemporaireApplicatif::NettoyerProcessusTermines() {
  const auto dossiers = TDirectory::GetDirectories(FDossierTravail);
  for (int i = 0; i < dossiers->Count(); ++i) {
    const String& nom = (*dossiers)[i];
    // The current process's folder is kept here because its name matches FIdProcessus; only
    // kNettoyerDossierProcessus removes it.
    if (!DossierDeProcessusEnCours(nom, FIdProcessus)) TDirectory::Delete(FDossierTravail + nom, true);
  }
}

void TFournisseurFichierTemporaireApplicatif::NettoyerCacheExpire() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // Walking backwards keeps the indexes still to visit valid after an erase. An expired entry
  // whose file cannot be deleted stays listed, so a later purge tries again.
  for (size_t i = FCache.size(); i-- > 0;) {
    if (FCache[i].TickcountMax < maintenant && SupprimerFichierCache(FCache[i].NomFichierCache))
      FCache.erase(FCache.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace ql
