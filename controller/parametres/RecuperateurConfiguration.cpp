/*
 * Keeps settings documents as one file per main version and finds the one to fall back on. The
 * folder comes from the special folders, the file name from the running version, and the reading
 * and writing of a file is left to a TRecuperateurConfigurationFichier made for each call.
 * Construction first moves files from the former folder, so that a later search sees them. The
 * search reads versions back from the file names, which therefore must keep the form that
 * GetFichierModele gives them.
 */
#include "controller/parametres/RecuperateurConfiguration.h"

#include <memory>
#include <optional>

#include "framework/application/Type_Version.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/QLStringList.h"
#include "framework/configuration/RecuperateurConfiguration.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// A model's main version from its file name without extension: two
// non-negative numbers of at most 9 digits joined by "_" or "-".
std::optional<TypeVersion> VersionDeNomModele(StringView ANom) {
  // "12_3" yields 12 at the separator and 3 after the loop. The limit of nine digits keeps a
  // number at or below 999999999, which fits in 32 bits.
  std::vector<uint32_t> numeros;
  uint32_t numero = 0;
  size_t chiffres = 0;
  for (const char16_t c : ANom) {
    if (c == u'_' || c == u'-') {
      // A separator needs digits before it, so "_3" and "1__2" are refused; the same test after
      // the loop refuses "12_".
      if (chiffres == 0) return std::nullopt;
      numeros.push_back(numero);
      numero = 0;
      chiffres = 0;
    } else if (c >= u'0' && c <= u'9' && chiffres < 9) {
      numero = numero * 10 + static_cast<uint32_t>(c - u'0');
      ++chiffres;
    } else {
      return std::nullopt;
    }
  }
  if (chiffres == 0) return std::nullopt;
  numeros.push_back(numero);
  // The loop accepts any number of parts; "3" and "1_2_3" are refused here.
  if (numeros.size() != 2) return std::nullopt;
  return TypeVersion::Create(std::move(numeros));
}

}  // namespace

TRecuperateurConfiguration::TRecuperateurConfiguration(IPtr<IInformationApplication> AInformation,
                                                       IPtr<IDossierSpecial> ADossierSpecial)
    : TImplemente(true), FInformation(std::move(AInformation)), FDossierSpecial(std::move(ADossierSpecial)) {
  // During construction the virtual GetRepertoireModeles resolves to this class's own, even when a
  // derived class overrides it.
  MigrerAnciensModeles();
}

void TRecuperateurConfiguration::MigrerAnciensModeles() {
  try {
    const String modeles = GetRepertoireModeles();
    if (modeles.empty()) return;
    // No option is passed, so unlike the models folder this one is not asked to be created.
    const String ancien = FDossierSpecial->GetDossier(kBaseDonneesMachine, NDS_Application, 0);
    const std::unique_ptr<TQLStringList> fichiers =
        TDirectory::GetFiles(ancien, String(u"*") + kExtensionModeleConfiguration, true);
    for (int i = 0; i < fichiers->Count(); ++i) {
      const String& nom = (*fichiers)[i];
      // If the third of five renames fails, two files are moved and three stay; the next
      // construction tries those again.
      AppelerPlateforme([&] {
        platform::RenommerFichier(StringVersUtf8(TPath::Make(ancien, nom)), StringVersUtf8(TPath::Make(modeles, nom)));
      });
    }
  } catch (const Exception&) {
    // The models stay where they are; the controller starts without them.
  }
}

String TRecuperateurConfiguration::GetRepertoireModeles() {
  try {
    return FDossierSpecial->GetDossier(kBaseDonneesMachine, NDS_ApplicationCommun,
                                       kOptionCreerDossier | kOptionSousDossierPays, kDossierModelesConfiguration);
  } catch (const Exception&) {
    return String();
  }
}

String TRecuperateurConfiguration::GetFichierModele() {
  const String dossier = GetRepertoireModeles();
  if (!FInformation) return dossier;
  const TypeVersion version = FInformation->GetVersion().VersionPrincipale();
  // Version 12.3 gives "12_3.mxcfg", a name that VersionDeNomModele can read back.
  return TPath::Make(dossier, Format(u"%d_%d%s", version.GetNumeroOuZero(0), version.GetNumeroOuZero(1),
                                     kExtensionModeleConfiguration));
}

bool TRecuperateurConfiguration::TrouverFichierModele(String& AFichier) {
  const String dossier = GetRepertoireModeles();
  if (dossier.empty()) return false;
  // Without application information the limit is 0_0, and no version can be both above 0_0 and
  // below it: nothing is found.
  const TypeVersion limite = FInformation ? FInformation->GetVersion().VersionPrincipale() : TypeVersion::Create({0, 0});
  TypeVersion meilleure = TypeVersion::Create({0, 0});
  bool trouve = false;
  std::unique_ptr<TQLStringList> fichiers;
  try {
    fichiers = TDirectory::GetFiles(dossier, String(u"*") + kExtensionModeleConfiguration, true);
  } catch (const Exception&) {
    return false;
  }
  for (int i = 0; i < fichiers->Count(); ++i) {
    const String& nom = (*fichiers)[i];
    const std::optional<TypeVersion> version = VersionDeNomModele(TPath::ChangerExtension(nom, u""));
    // With 5_2 running and the files 4_9, 5_1, 5_2 and 6_0, 4_9 is kept, then replaced by 5_1; the
    // last two reach the limit. Of two names for the same version, such as "5_1" and "5-1", the
    // first one listed stays.
    if (!version || TypeVersion::Comparer(*version, meilleure) <= 0 || TypeVersion::Comparer(*version, limite) >= 0)
      continue;
    meilleure = *version;
    AFichier = TPath::Make(dossier, nom);
    trouve = true;
  }
  return trouve;
}

void TRecuperateurConfiguration::EnregistrerModele(const TDocumentDOM& ADocument) {
  Creer<TRecuperateurConfigurationFichier>(GetFichierModele())->EnregistrerModele(ADocument);
}

TDocumentDOM TRecuperateurConfiguration::RecupererModele() {
  String fichier;
  if (!TrouverFichierModele(fichier)) return nullptr;
  return Creer<TRecuperateurConfigurationFichier>(fichier)->RecupererModele();
}

}  // namespace ql
