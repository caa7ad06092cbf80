#include "framework/application/DossiersApplication.h"

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "platform/OperationsDossiers.h"
#include "platform/Processus.h"

namespace ql {

namespace {

QL_RESOURCESTRING(DossierSpecial_RS_ToutesVersions, u"TOUTES VERSIONS")
QL_RESOURCESTRING(DossierSpecial_RS_Version, u"VERSION %s")
QL_RESOURCESTRING(DossierSpecial_RS_NomDossierIncorrect, u"Nom de dossier incorrect : %s")

// The environment variable's value, nothing when unset or empty.
String Variable(const char* ANom) {
  const std::optional<std::string> valeur = platform::VariableEnvironnement(ANom);
  return valeur ? Utf8VersString(*valeur) : String();
}

String DossierPersonnel() {
  const String home = Variable("HOME");
  return home.empty() ? Utf8VersString(platform::DossierTemporaire()) : home;
}

// A folder name that comes from outside (command line): one plain name,
// never a path that climbs or leaves the folder.
const String& VerifierNomDossier(const String& ANom) {
  if (ANom == u"." || ANom == u".." || ANom.find(u'/') != String::npos || ANom.find(u'\0') != String::npos)
    throw EArgumentException(Format(DossierSpecial_RS_NomDossierIncorrect, ANom));
  return ANom;
}

}  // namespace

String DossierDonneesMachine() {
  String dossier;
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
  return dossier.empty() ? String(u"/tmp") : dossier;
}

TDossierSpecial::TDossierSpecial(IPtr<IInformationApplication> AInformation)
    : TImplemente(true), FInformation(std::move(AInformation)) {}

String TDossierSpecial::GetDossierSpecial(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                                          StringView ANom) {
  std::vector<String> parties;
  switch (ABase) {
    case kBaseDonneesMachine: parties.push_back(DossierDonneesMachine()); break;
    case kBaseDocuments: parties.push_back(DossierDocumentsUtilisateur()); break;
    case kBaseTemporaire: parties.push_back(DossierTemporaireApplication()); break;
    default: throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  parties.emplace_back(kNomDossierSociete);
  if (ANiveau >= NDS_Produit) parties.push_back(NomProduitQuorlane(FInformation->Produit()));
  if (ANiveau >= NDS_Application) parties.push_back(FInformation->Titre());
  if (ANiveau == NDS_ApplicationCommun) parties.push_back(ChargerChaineRessource(DossierSpecial_RS_ToutesVersions));
  if (ANiveau == NDS_AppliVersionnee)
    parties.push_back(Format(DossierSpecial_RS_Version, FInformation->GetVersion().EnChaine()));
  if (AOptions & kOptionSousDossierPays) parties.push_back(CodePaysDistribution(FInformation->Pays()));
  if (!ANom.empty()) parties.emplace_back(ANom);
  String instance;
  if (TLigneDeCommande::ValeurParam(kParametreInstance, instance) && !instance.empty())
    parties.push_back(VerifierNomDossier(instance));
  const String dossier = TPath::Combine(parties);
  if (AOptions & kOptionCreerDossier) platform::CreerDossierEtParents(StringVersUtf8(dossier));
  return dossier;
}

String TDossierSpecial::GetDossierDonneesApplication() {
  if (FDossierDonneesApplication.empty())
    FDossierDonneesApplication = GetDossierSpecial(kBaseDonneesMachine, NDS_Application, kOptionCreerDossier);
  return FDossierDonneesApplication;
}

String RepertoireInterneApplicationPour(StringView ACheminExecutable) {
  String base = Variable(kVariableSurchargeRepertoires);
  if (base.empty()) base = DossierDonneesMachine();
  // The executable's path without its extension, made into one folder name.
  const String executable = TPath::ChangerExtension(ACheminExecutable, u"");
  String nom;
  for (char16_t c : executable) {
    if (c == u':') continue;
    nom += c == u'/' ? u'#' : c;
  }
  return TPath::Combine({base, kNomDossierSociete, u"_Interne", u"Applications", nom}) + u"/";
}

String RepertoireInterneApplication() {
  return RepertoireInterneApplicationPour(Utf8VersString(platform::CheminExecutable()));
}

}  // namespace ql
