/*
 * Turns SOAP calls on the sent-mail base into calls on the component that owns the matter: the
 * manager for operations, the configuration for reading paths, the directory manager for recording
 * them. The path setters share one route: the current roots are gathered, the client's path is
 * checked against them, and the resolved result is recorded under a directory code. Getters read
 * back from the configuration, not from anything kept here. The components are held at class
 * level, so AffecterClassVar has to run before a call is served.
 */
#include "controller/soap/parametres/SWBaseBBEE.h"

#include <filesystem>

#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/parametres/TacheExportLogJournaliers.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/ConversionChaine.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWBaseBBEE)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWBaseBBEE)
bool QlEnregistrerInterfaceGeneree(const ISWBaseBBEE*) { return false; }

void TSWBaseBBEE::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // The components are listed in the field order of TComposantsSWBaseBBEE; a new one takes the
  // same place in both.
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionnaireRepertoire>(AExtensions),
                                ComposantOptionnel<IGestionBaseBBEE>(AExtensions),
                                ComposantOptionnel<IConfigurationGestionBaseBBEE>(AExtensions),
                                ComposantOptionnel<IDossierSpecial>(AExtensions)});
}

// Tries the roots in order and returns the first resolution that is accepted. With two roots and a
// path below the second, the first check raises, the exception is swallowed and the second
// returns. The closing call has an empty root so that a refusal raises the usual message.
String TSWBaseBBEE::CheminAutorise(const String& AChemin, const std::vector<String>& ARacines) {
  if (std::filesystem::path(StringVersUtf8(AChemin)).is_absolute()) {
    for (const String& racine : ARacines) {
      try {
        return DestinationExportLogAutorisee(AChemin, racine);
      } catch (const Exception&) {
        // not below this root
      }
    }
  }
  // Relative, or below no root: refused as a check without root refuses.
  return DestinationExportLogAutorisee(AChemin, String());
}

IGestionBaseBBEE& TSWBaseBBEE::Gestion() const { return ComposantOuActionNonSupportee(Composants().GestionBaseBBEE); }

IConfigurationGestionBaseBBEE& TSWBaseBBEE::Configuration() const {
  return ComposantOuActionNonSupportee(Composants().ConfigurationGestionBaseBBEE);
}

IGestionnaireRepertoire& TSWBaseBBEE::Repertoires() const {
  return ComposantOuActionNonSupportee(Composants().GestionnaireRepertoire);
}

// Rebuilt at each call, so a folder created since the last one counts. Without the special-folders
// component the list is empty, and CheminAutorise then refuses any path.
std::vector<String> TSWBaseBBEE::Racines() const {
  std::vector<String> racines;
  if (const IPtr<IDossierSpecial>& dossiers = Composants().DossierSpecial) {
    for (const String& racine :
         {dossiers->GetDossierDonnees(), dossiers->GetDossier(kBaseDonneesMachine, NDS_Produit, 0)}) {
      // A root that does not exist holds nothing yet: it is not made here.
      if (!racine.empty() && platform::EstDossier(StringVersUtf8(racine))) racines.push_back(racine);
    }
  }
  return racines;
}

void TSWBaseBBEE::AffecterRepertoire(StringView ACode, const String& AChemin) {
  // An empty path skips the check and is recorded as empty, which clears the setting;
  // CheminAutorise would refuse it.
  const String chemin = AChemin.empty() ? String() : CheminAutorise(AChemin, Racines());
  Repertoires().AjouterRepertoire(ACode, kCategorieRepertoiresBBEE, chemin, false);
}

void TSWBaseBBEE::CreerEtAffecterRepertoire(StringView ACode, const String& AChemin) {
  if (AChemin.empty()) throw Exception(ChargerChaineRessource(SWBaseBBEE_RS_CreationRepertoireImpossible));
  const String chemin = CheminAutorise(AChemin, Racines());
  try {
    // Creation comes after the check, so that nothing is made on disk outside the roots. A failure
    // does not stop the recording below.
    platform::CreerDossierEtParents(StringVersUtf8(chemin));
  } catch (const std::exception&) {
    // A folder that cannot be made shows at the copy that needs it.
  }
  Repertoires().AjouterRepertoire(ACode, kCategorieRepertoiresBBEE, chemin, false);
}

void TSWBaseBBEE::ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) {
  Gestion().ConfigurerCompactage(APeriode, ADecalage);
}

void TSWBaseBBEE::ForcerRelecture() { Gestion().ForcerRelecture(); }

bool TSWBaseBBEE::LaBaseEstChargee() { return Gestion().LaBaseEstChargee(); }

String TSWBaseBBEE::GetStatistiquesBaseBBEE() { return Gestion().GetStatistiques(); }

void TSWBaseBBEE::VerifierEmpreintesBaseBBEE() {
  // The manager returns a count: 0 ends the call normally, 3 raises "3 empreintes incorrectes".
  const int32_t incorrectes = Gestion().VerifierEmpreintes();
  if (incorrectes > 0) throw Exception(Format(SWBaseBBEE_RS_EmpreintesIncorrectes_D, incorrectes));
}

int32_t TSWBaseBBEE::GetEtatPersistanceBaseBBEE() { return Gestion().GetEtatPersistance(); }

void TSWBaseBBEE::SetCheminBase(const String& AChemin) {
  // Setting the current path again succeeds even when the base holds mail. The comparison is on
  // the text as received, before any resolution. Any other path needs an empty base, and that test
  // precedes the path check.
  if (AChemin == Configuration().GetCheminBase()) return;
  if (!Gestion().EstVide()) throw Exception(ChargerChaineRessource(SWBaseBBEE_RS_BaseNonVide));
  AffecterRepertoire(kCodeRepertoireBaseBBEE, AChemin);
}

String TSWBaseBBEE::GetCheminBase() { return Configuration().GetCheminBase(); }

void TSWBaseBBEE::SetCheminSauvegardesNetBase(const String& AChemin) {
  AffecterRepertoire(kCodeRepertoireSauvegardeBBEE, AChemin);
}

String TSWBaseBBEE::GetCheminSauvegardesNetBase() {
  return Configuration().GetCheminSauvegardes();
}

void TSWBaseBBEE::ConfigurerSauvegardeMonoFichier(int32_t ADecalageEnMinutes) {
  Gestion().ConfigurerSauvegardeMonoFichier(ADecalageEnMinutes);
}

String TSWBaseBBEE::GetCheminSauvegardeMonoFichier() {
  return Configuration().GetCheminSauvegardeMonoFichier();
}

void TSWBaseBBEE::SetCheminSauvegardeMonoFichier(const String& AChemin) {
  CreerEtAffecterRepertoire(kCodeRepertoireSauvegardeMonoBBEE, AChemin);
}

void TSWBaseBBEE::LancerSauvegardeMonoFichierManuelle() {
  Gestion().LancerSauvegardeMonoFichierManuelle();
}

void TSWBaseBBEE::SetCheminSauvegardesNetBaseMillesimePrecedent(const String& AChemin) {
  AffecterRepertoire(kCodeRepertoireSauvegardePrecBBEE, AChemin);
}

String TSWBaseBBEE::GetCheminSauvegardesNetBaseMillesimePrecedent() {
  return Configuration().GetCheminSauvegardesPrecedent();
}

String TSWBaseBBEE::GetCheminSauvegardeMonoFichierMillesimePrecedent() {
  return Configuration().GetCheminMonofichierPrecedent();
}

void TSWBaseBBEE::SetCheminSauvegardeMonoFichierMillesimePrecedent(const String& AChemin) {
  // Recording comes first, because the path handed to the manager below is read back from the
  // configuration and not taken from AChemin, which is still unresolved.
  CreerEtAffecterRepertoire(kCodeRepertoireSauvegardeMonoPrecBBEE, AChemin);
  // The consultation of that year's mail takes the new store at once.
  Gestion().SetCheminMonofichierPrecedent(GetCheminSauvegardeMonoFichierMillesimePrecedent());
}

}  // namespace ql
