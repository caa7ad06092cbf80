/*
 * Works out where the program keeps its shared data, documents and temporary files. Free functions
 * choose each root folder from an ordered chain of sources, such as the command line, the override
 * store, the environment and the home folder, and the first non-empty answer wins. TDossierSpecial
 * fixes the data and documents roots once, in its constructor, after recording any overrides it is
 * given, because those roots are read back from the same store. Later requests go through
 * GetDossierPourBase, which adds the sub-folders to a root and creates the result on demand.
 */
#include "framework/application/DossiersApplication.h"

#include <iterator>
#include <optional>

#include "framework/application/InformationApplication.h"
#include "framework/application/I_ContexteExecution.h"
#include "framework/application/ObjRegistre.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The three version texts are folder names on disk, not just messages: with another wording
// GetDossierPourBase leads to another folder, and data kept under the former name is no longer
// found.
QL_RESOURCESTRING(DossierSpecial_RS_ToutesVersions, u"TOUTES VERSIONS")
QL_RESOURCESTRING(DossierSpecial_RS_Version, u"VERSION %s")
QL_RESOURCESTRING(DossierSpecial_RS_VersionAnnee, u"VERSION %s (%s)")
QL_RESOURCESTRING(DossierSpecial_RS_NomDossierIncorrect, u"Nom de dossier incorrect : %s")

// Creates AChemin and its parents; a refusal names the folder and the way
// out.
void CreerDossierDonnees(const String& AChemin) {
  try {
    platform::CreerDossierEtParents(StringVersUtf8(AChemin));
  } catch (const platform::ErreurPlateforme& erreur) {
    // The platform error becomes EDossierDonneesInaccessible, the type
    // VerifierDossierDonneesInscriptible raises too, so a caller handles a folder that cannot be
    // created and one that cannot be written in the same way.
    throw EDossierDonneesInaccessible(
        Format(DossierSpecial_RS_DossierNonCree_SS, AChemin, MessageSystemeErreur(erreur.Code())));
  }
}

// A data folder the program cannot write in stops it at once, rather than
// at its first write, which may come long after its start.
void VerifierDossierDonneesInscriptible(const String& AChemin) {
  // Zero means the folder can be written in; any other value is a system error code, turned into
  // text for the message.
  if (const int32_t code = platform::CodeEcritureDossier(StringVersUtf8(AChemin)); code != 0)
    throw EDossierDonneesInaccessible(
        Format(DossierSpecial_RS_DossierDonneesNonInscriptible_SS, AChemin, MessageSystemeErreur(code)));
}

// The environment variable's value, nothing when unset or empty.
String Variable(const char* ANom) {
  const std::optional<std::string> valeur = platform::VariableEnvironnement(ANom);
  return valeur ? Utf8VersString(*valeur) : String();
}

String DossierPersonnel() {
  const String home = Variable("HOME");
  // Callers put this in front of relative parts such as "Documents", so it needs a real folder
  // even when HOME is unset or empty.
  return home.empty() ? Utf8VersString(platform::DossierTemporaire()) : home;
}

// A folder name that comes from outside (command line): one plain name,
// never a path that climbs or leaves the folder.
const String& VerifierNomDossier(const String& ANom) {
  // Since '/' is refused anywhere, only the whole names "." and ".." remain to be tested: "a..b"
  // passes, "../a" does not. An embedded null character would cut the path short in a system call.
  // An empty name passes. The result refers to ANom itself and must not outlive it.
  if (ANom == u"." || ANom == u".." || ANom.find(u'/') != String::npos || ANom.find(u'\0') != String::npos)
    throw EArgumentException(Format(DossierSpecial_RS_NomDossierIncorrect, ANom));
  return ANom;
}

}  // namespace

String DossierDonneesMachine() {
  String dossier;
  // A parameter given without a value falls through to the environment, like an absent one. With
  // no source set and HOME at /home/u, the result is /home/u/.local/share.
  if (TLigneDeCommande::ValeurParam(kParametreDonnees, dossier) && !dossier.empty()) return dossier;
  dossier = Variable(kVariableDonnees);
  if (!dossier.empty()) return dossier;
  dossier = Variable("XDG_DATA_HOME");
  if (!dossier.empty()) return dossier;
  return TPath::Combine({DossierPersonnel(), u".local", u"share"});
}

String DossierDocumentsUtilisateur() {
  const String dossier = Variable("XDG_DOCUMENTS_DIR");
  return dossier.empty() ? TPath::Combine({DossierPersonnel(), u"Documents"}) : dossier;
}

String DossierTemporaireApplication() {
  String dossier = Variable("TEMP");
  if (dossier.empty()) dossier = Variable("TMPDIR");
  return dossier.empty() ? Utf8VersString(platform::DossierTemporaire()) : dossier;
}

// ---- Overrides ----

bool TSurchargeRepertoireWindows::AjouterSurcharge(StringView ANom, StringView ADossier) {
  // The first folder recorded for a name stays: a second call with the same name changes nothing
  // and returns false.
  return FSurcharges.emplace(String(ANom), String(ADossier)).second;
}

std::vector<String> TSurchargeRepertoireWindows::NomsSurcharges() {
  std::vector<String> noms;
  for (const auto& [nom, dossier] : FSurcharges) noms.push_back(nom);
  return noms;
}

String TSurchargeRepertoireWindows::ValeurSurcharge(StringView ANom) {
  const auto trouve = FSurcharges.find(String(ANom));
  // An unknown name raises instead of giving an empty text, so callers take their names from
  // NomsSurcharges.
  if (trouve == FSurcharges.end()) throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return trouve->second;
}

namespace {

// The value ANom of the override key; empty when absent or on any failure.
String LireSurchargeRepertoire(StringView ANom) { return TRegistre().LireClef(kClefSurchargeRepertoires, ANom); }

// Records every override in the machine's store: nothing when the key cannot
// be created (no right to write the store); a failed value write raises.
void EcrireSurchargesRepertoires(ISurchargeRepertoiresWindows& ASurcharges) {
  const std::vector<String> noms = ASurcharges.NomsSurcharges();
  if (noms.empty()) return;
  const std::string clef = StringVersUtf8(kClefSurchargeRepertoires);
  // Declared outside the try block because the writes below still need the open store, while only
  // opening it and creating the key may fail silently.
  std::optional<platform::TMagasinRegistre> magasin;
  try {
    magasin.emplace(StringVersUtf8(DossierRegistreMachine()));
    magasin->CreerClef(clef);
  } catch (const platform::ErreurPlateforme&) {
    return;
  }
  for (const String& nom : noms) {
    const platform::TValeurRegistre valeur{platform::REG_SZ, OctetsTexteRegistre(ASurcharges.ValeurSurcharge(nom))};
    AppelerPlateforme([&] { magasin->EcrireValeur(clef, StringVersUtf8(nom), valeur); });
  }
}

// The running program's folder without its final '/'.
String DossierProgrammeSansSeparateur() {
  // The result serves as a value name in the override key, so an override for one program must be
  // recorded without the final '/'. "/opt/ql/" gives "/opt/ql", and the size test keeps a lone "/"
  // from becoming empty.
  String dossier = DossierBinaire(true);
  while (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
  return dossier;
}

}  // namespace

String DossierDonneesCommunes() {
  // An override for this program's own folder comes before the one shared by all programs, and
  // both come before the environment variable. The command-line data folder is consulted only when
  // these three are empty, through DossierDonneesMachine.
  String dossier = LireSurchargeRepertoire(DossierProgrammeSansSeparateur());
  if (dossier.empty()) dossier = LireSurchargeRepertoire(kSurchargeDonneesCommunes);
  if (dossier.empty()) dossier = Variable(kVariableSurchargeRepertoires);
  return dossier.empty() ? DossierDonneesMachine() : dossier;
}

String DossierDocumentsCommun() {
  const String dossier = LireSurchargeRepertoire(kSurchargeDocuments);
  return dossier.empty() ? DossierDocumentsUtilisateur() : dossier;
}

// ---- Special folders ----

TDossierSpecial::TDossierSpecial(IPtr<IInformationApplication> AInformation, IContexteExecution* AContexte,
                                 ISurchargeRepertoiresWindows* ASurcharges)
    : TImplemente(true), FInformation(std::move(AInformation)) {
  // The order matters: the overrides are written first so that the two roots read next see them,
  // and the context's folder comes last because it is built on the data root.
  if (ASurcharges != nullptr) EcrireSurchargesRepertoires(*ASurcharges);
  FDossierDonneesCommunes = DossierDonneesCommunes();
  FDossierDocuments = DossierDocumentsCommun();
  if (AContexte != nullptr) FDossierDonnees = GetDossierDonneesContexte(*AContexte);
}

String TDossierSpecial::GetDossier(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                                   StringView ANom) {
  return GetDossierPourBase(FInformation ? FInformation->CodeGenreApplication() : String(), ABase, ANiveau, AOptions,
                            ANom);
}

String TDossierSpecial::DossierVersion() const {
  const TypeVersion version = FInformation->GetVersion();
  const String numeros = version.VersionPrincipale().EnChaine(u"-");
  const String annee = FInformation->AnneeVersion();
  // The year is shown only when it adds something: with major version 7, an empty year or "7"
  // gives the short form, while "2024" gives the form with the year in brackets.
  if (!annee.empty() && annee != Format(u"%d", version.VersionMajeure()))
    return Format(DossierSpecial_RS_VersionAnnee, numeros, annee);
  return Format(DossierSpecial_RS_Version, numeros);
}

String TDossierSpecial::GetDossierPourBase(StringView APartieApplication, int32_t ABase,
                                           TypeNiveauDossierSpecial ANiveau, uint32_t AOptions, StringView ANom) {
  String racine;
  switch (ABase) {
    case kBaseDonneesMachine: racine = FDossierDonneesCommunes; break;
    case kBaseDocuments: racine = FDossierDocuments; break;
    // Read from the environment at each call, unlike the two other roots, which keep the value
    // found at construction.
    case kBaseTemporaire: racine = DossierTemporaireApplication(); break;
    default: throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  std::vector<String> parties;
  if (racine.empty()) {
    // Without a root, the program's own folder is used and the company, product, application and
    // version levels are left out; the country, name and instance parts below still apply.
    parties.push_back(DossierBinaire(true));
  } else {
    parties.push_back(racine);
    parties.emplace_back(kNomDossierSociete);
    // Without application information only the maker's folder is known.
    if (!FInformation) ANiveau = NDS_Societe;
    // The levels add up, so these comparisons depend on the enumeration's order. NDS_Societe must
    // stay below NDS_Produit: lowering ANiveau to it is what keeps the lines below, and
    // DossierVersion, from using a null FInformation.
    if (ANiveau >= NDS_Produit) parties.push_back(FInformation->IdProduit());
    if (ANiveau >= NDS_Application) parties.emplace_back(APartieApplication);
    if (ANiveau == NDS_ApplicationCommun) parties.push_back(ChargerChaineRessource(DossierSpecial_RS_ToutesVersions));
    if (ANiveau == NDS_AppliVersionnee) parties.push_back(DossierVersion());
  }
  if ((AOptions & kOptionSousDossierPays) && FInformation) parties.push_back(CodePaysDistribution(FInformation->Pays()));
  if (!ANom.empty()) parties.emplace_back(ANom);
  String instance;
  // The instance comes last, so two instances started with different names get separate folders
  // for the same request. A name that is not a plain folder name raises.
  if (TLigneDeCommande::ValeurParam(kParametreInstance, instance) && !instance.empty())
    parties.push_back(VerifierNomDossier(instance));
  const String dossier = AvecSeparateurFinal(TPath::Combine(parties));
  if (AOptions & kOptionCreerDossier) CreerDossierDonnees(dossier);
  return dossier;
}

String TDossierSpecial::GetDossierDonneesContexte(IContexteExecution& AContexte) {
  static constexpr const char16_t* kDossiersGenres[] = {u"Serveurs", u"Plannings", u"Installations"};
  const uint8_t genre = AContexte.GetGenre();
  // The genre is an index into the table: 0 gives "Serveurs", 2 gives "Installations". From 3 on,
  // the context gets the plain versioned folder, without country or identifier.
  if (genre >= std::size(kDossiersGenres)) return GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, kOptionCreerDossier);
  const String base =
      GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, kOptionCreerDossier | kOptionSousDossierPays);
  return AvecSeparateurFinal(TPath::Combine({base, kDossiersGenres[genre], VerifierNomDossier(AContexte.GetIdentifiant())}));
}

String TDossierSpecial::GetDossierDonnees() {
  // Worked out once, then kept. The field is filled only after the write test succeeds, so a
  // failure leaves it empty and the next call tries again. A folder already set by a context or by
  // SetDossierDonnees is returned without that test.
  if (FDossierDonnees.empty()) {
    String dossier = FInformation ? GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee,
                                               kOptionCreerDossier | kOptionSousDossierPays)
                                  : GetDossierPourBase(u"", kBaseDonneesMachine, NDS_Application, kOptionCreerDossier);
    VerifierDossierDonneesInscriptible(dossier);
    FDossierDonnees = std::move(dossier);
  }
  return FDossierDonnees;
}

bool TDossierSpecial::SetDossierDonnees(StringView ADossier) {
  // Replaces the folder GetDossierDonnees would work out. A refused creation raises rather than
  // returning false.
  FDossierDonnees = AvecSeparateurFinal(String(ADossier));
  CreerDossierDonnees(FDossierDonnees);
  return platform::CheminExiste(StringVersUtf8(FDossierDonnees));
}

String DossierInterneApplication(StringView ACheminExecutable) {
  const String chemin = ACheminExecutable.empty() ? Utf8VersString(platform::CheminExecutable()) : String(ACheminExecutable);
  // The executable's path without its extension, made into one folder name.
  const String executable = TPath::ChangerExtension(chemin, u"");
  String nom;
  for (char16_t c : executable) {
    // Each '/' becomes '#' so that the whole path fits in one folder name instead of nesting:
    // "/opt/ql/prog.exe" gives "#opt#ql#prog". The path is only composed here, not created.
    if (c == u':') continue;
    nom += c == u'/' ? u'#' : c;
  }
  return TPath::Combine({DossierDonneesCommunes(), kNomDossierSociete, u"_Interne", u"Applications", nom}) + u"/";
}

}  // namespace ql
