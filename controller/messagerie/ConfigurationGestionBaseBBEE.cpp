/*
 * Finds the folders of the sent-mail base and sets up its compaction and backup tasks. The
 * constructor loads the settings node into the fields; each setter changes its fields, then
 * rewrites the whole node from them, so a value must have a field to survive a save. Folder
 * getters ask the directory manager first and fall back on a stored or default path where there is
 * one. The two task methods compute from the fields and the clock at the time of the call, so a
 * task already set up does not follow a later change until its method is called again.
 */
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"

#include <cmath>
#include <utility>

#include "controller/parametres/NoeudsParametres.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/DroitsFichiers.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr char16_t kNoeud[] = u"ConfigurationBaseBBEE";
constexpr char16_t kElementTacheCompactage[] = u"TacheCompactage";
constexpr char16_t kAttributPeriode[] = u"Periode";
constexpr char16_t kAttributDecalage[] = u"Decalalage";  // so spelt in every settings file
constexpr char16_t kElementCheminSauvegarde[] = u"CheminSauvegarde";
constexpr char16_t kElementCheminMonofichierPrecedent[] = u"CheminMonofichierPrecedent";
constexpr char16_t kElementTacheSauvegarde[] = u"TacheSauvegarde";
constexpr char16_t kAttributDecalageEnMinutes[] = u"DecalageEnMinutes";

// The folder, created (owner only) when missing; a failure shows at the
// later file operation.
String DossierCree(String ADossier) {
  // No path is configured: the empty string goes back to the caller and the disk is not touched.
  if (ADossier.empty()) return ADossier;
  try {
    const std::string chemin = StringVersUtf8(ADossier);
    // Rights are restricted only on a folder created here; one that already exists keeps the
    // rights it has.
    if (!platform::EstDossier(chemin)) {
      platform::CreerDossierEtParents(chemin);
      static_cast<void>(platform::ReserverAuProprietaire(chemin, false));
    }
  } catch (const std::exception&) {
  }
  return ADossier;
}

String Entier(int32_t AValeur) { return Utf8VersString(std::to_string(AValeur)); }

}  // namespace

// Runs lie on a grid counted from zero of the date-time scale, and the ceiling picks the next
// point. With a period of 0.25 day and an offset of 30 minutes, 07:00 gives (0.2917 - 0.0208) /
// 0.25 = 1.08, raised to 2, so 0.5 day plus 30 minutes: 12:30. An instant exactly on the grid
// returns itself, rounding aside. APeriode must be positive. A period that does not divide 24
// hours, such as 5, falls at different times from day to day.
TDateTime ProchaineExecutionBBEE(TDateTime AMaintenant, TDateTime APeriode, TDateTime ADecalage) {
  return std::ceil((AMaintenant - ADecalage) / APeriode) * APeriode + ADecalage;
}

TConfigurationGestionBaseBBEE::TConfigurationGestionBaseBBEE(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire,
                                                             IPtr<IDossierSpecial> ADossierSpecial,
                                                             IPtr<IPersistanceParametresApplicatif> APersistance,
                                                             std::function<TDateTime()> AHorloge)
    : TImplemente(true),
      FGestionnaireRepertoire(std::move(AGestionnaireRepertoire)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FPersistance(std::move(APersistance)),
      FHorloge(std::move(AHorloge)) {
  // Called in the body because it needs FPersistance, which the initialiser list has set by then.
  Charger();
}

TDateTime TConfigurationGestionBaseBBEE::Maintenant() const {
  return FHorloge ? FHorloge() : HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

String TConfigurationGestionBaseBBEE::Repertoire(StringView ACode) const {
  return FGestionnaireRepertoire ? FGestionnaireRepertoire->GetChemin(ACode) : String();
}

void TConfigurationGestionBaseBBEE::Charger() {
  if (!FPersistance) return;
  const TNoeudDOM noeud = TrouverNoeudFichier(*FPersistance, kNoeud);
  // Without the node the initial values of the fields stand: period 0, which means the default
  // compaction schedule, and backup offset -1, which means no backup.
  if (!noeud) return;
  if (const TNoeudDOM compactage = TXMLUtils::SelectionnerNoeud(noeud, kElementTacheCompactage)) {
    FPeriode = TXMLUtils::ValeurAttributInt(compactage, kAttributPeriode, 0);
    FDecalage = TXMLUtils::ValeurAttributInt(compactage, kAttributDecalage, 0);
  }
  FCheminSauvegarde = TXMLUtils::ValeurTexte(noeud, kElementCheminSauvegarde, u"");
  FCheminMonofichierPrecedent = TXMLUtils::ValeurTexte(noeud, kElementCheminMonofichierPrecedent, u"");
  // The element's presence turns the backup on: missing, the offset stays at -1; present without
  // its attribute, it reads 0, a backup at midnight.
  if (const TNoeudDOM sauvegarde = TXMLUtils::SelectionnerNoeud(noeud, kElementTacheSauvegarde))
    FDecalageEnMinutes = TXMLUtils::ValeurAttributInt(sauvegarde, kAttributDecalageEnMinutes, 0);
}

void TConfigurationGestionBaseBBEE::Enregistrer() {
  // The setters assign their fields before calling this, so the new value stays in memory even
  // though the call raises.
  if (!FPersistance) throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  // The node starts afresh, so each value to keep has to be written again below, not just the one
  // that changed.
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  const TNoeudDOM compactage = TXMLUtils::AjouterNoeudFils(noeud, kElementTacheCompactage);
  TXMLUtils::AffecterAttribut(compactage, kAttributPeriode, Entier(FPeriode));
  TXMLUtils::AffecterAttribut(compactage, kAttributDecalage, Entier(FDecalage));
  if (!FCheminSauvegarde.empty()) TXMLUtils::AjouterNoeudTexte(noeud, kElementCheminSauvegarde, FCheminSauvegarde);
  if (!FCheminMonofichierPrecedent.empty())
    TXMLUtils::AjouterNoeudTexte(noeud, kElementCheminMonofichierPrecedent, FCheminMonofichierPrecedent);
  // No backup is stored by leaving the element out, which is what Charger reads back as -1.
  if (FDecalageEnMinutes != -1)
    TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(noeud, kElementTacheSauvegarde), kAttributDecalageEnMinutes,
                                Entier(FDecalageEnMinutes));
  EnregistrerParametres(*FPersistance);
}

void TConfigurationGestionBaseBBEE::SetCheminSauvegarde(StringView AChemin) {
  FCheminSauvegarde = String(AChemin);
  Enregistrer();
}

String TConfigurationGestionBaseBBEE::GetCheminBase() {
  String chemin = Repertoire(kCodeRepertoireBaseBBEE);
  // With neither a configured directory nor an IDossierSpecial the path stays empty, and
  // DossierCree returns it unchanged.
  if (chemin.empty() && FDossierSpecial)
    chemin = TPath::Make(FDossierSpecial->GetDossierDonnees(), u"BaseEmailsEnvoyes");
  return DossierCree(std::move(chemin));
}

String TConfigurationGestionBaseBBEE::GetCheminSauvegardes() {
  String chemin = Repertoire(kCodeRepertoireSauvegardeBBEE);
  if (chemin.empty()) chemin = FCheminSauvegarde;
  // Last resort, a subfolder of the base. GetCheminBase may create the base folder on the way.
  if (chemin.empty()) chemin = TPath::Make(GetCheminBase(), u"SauvegardesBEE");
  return DossierCree(std::move(chemin));
}

void TConfigurationGestionBaseBBEE::SetCheminMonofichierPrecedent(StringView AChemin) {
  FCheminMonofichierPrecedent = String(AChemin);
  Enregistrer();
}

String TConfigurationGestionBaseBBEE::GetCheminMonofichierPrecedent() {
  // A configured directory hides the stored path: a value given to the setter is saved but not
  // returned while the directory is set. The folder is not created here, unlike those of the two
  // getters above.
  const String chemin = Repertoire(kCodeRepertoireSauvegardeMonoPrecBBEE);
  return chemin.empty() ? FCheminMonofichierPrecedent : chemin;
}

// APeriode is in hours and ADecalage in minutes. A period of zero or less is accepted and selects
// the default schedule in ConfigurerTacheCompactage.
void TConfigurationGestionBaseBBEE::SetTacheCompactage(int32_t APeriode, int32_t ADecalage) {
  FPeriode = APeriode;
  FDecalage = ADecalage;
  Enregistrer();
}

void TConfigurationGestionBaseBBEE::SetDecalageEnMinutes(int32_t ADecalage) {
  // Minutes after midnight, up to 1439 for 23:59, or -1 for no backup. Checked before the
  // assignment, so a refused value changes neither the field nor the file.
  if (ADecalage < -1 || ADecalage > 1439)
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  FDecalageEnMinutes = ADecalage;
  Enregistrer();
}

void TConfigurationGestionBaseBBEE::ConfigurerTacheCompactage(ITachePlanifiee& ATache) {
  // A negative period would never come round: the default schedule then.
  const bool parDefaut = FPeriode <= 0;
  // Both values are turned into days: 6 hours give 0.25 and 30 minutes give 0.0208. In the default
  // case the stored offset is ignored too, for a daily run at 04:00.
  const TDateTime periode = parDefaut ? 1.0 : FPeriode / 24.0;
  const TDateTime decalage = parDefaut ? 4.0 / 24.0 : FDecalage / 1440.0;
  ATache.SetPeriode(periode);
  ATache.SetDateReference(ProchaineExecutionBBEE(Maintenant(), periode, decalage));
  ATache.SetActif(true);
}

void TConfigurationGestionBaseBBEE::ConfigurerTacheSauvegarde(ITachePlanifiee& ATache) {
  if (FDecalageEnMinutes == -1) {
    // Only the active flag changes; the period and reference date the task had are left alone.
    ATache.SetActif(false);
    return;
  }
  ATache.SetPeriode(1.0);
  // An offset of 90 minutes is 0.0625 day: called at 10:00, this gives 01:30 the next day.
  ATache.SetDateReference(ProchaineExecutionBBEE(Maintenant(), 1.0, FDecalageEnMinutes / 1440.0));
  ATache.SetActif(true);
}

}  // namespace ql
