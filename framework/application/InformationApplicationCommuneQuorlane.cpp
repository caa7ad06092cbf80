/*
 * Builds the application information of the running program and finds the country it is
 * distributed for. That country comes from a small text file beside the executable:
 * LirePaysDistributionFichier turns its content into a country or reports failure, and the
 * creators and LirePaysDistribution then fall back on a default. The console and controller
 * functions go through CreateAvecDistribution, which hands the file's path to
 * CreateAvecFichierDistribution, which calls the longer constructor. Whether the default was used
 * travels with the country into the object. EstMemeApplication stands apart and compares two
 * finished informations.
 */
#include "framework/application/InformationApplicationCommuneQuorlane.h"

#include "framework/application/VersionFichier.h"
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// A distribution file holds one short line: anything longer names no country.
constexpr int64_t kTailleMaxFichierDistribution = 4096;

// Opening or reading may raise; LirePaysDistributionFichier turns that into a plain failure.
String LireTexteUtf8(StringView AFichier) {
  TFileStream flux{String(AFichier), static_cast<uint16_t>(fmOpenRead | fmShareDenyWrite)};
  const int64_t taille = flux.GetSize();
  // The size is tested before the buffer is allocated, so a huge file costs no memory. The empty
  // text returned here matches no country and ends as the default; a file of exactly 4096 bytes is
  // still read.
  if (taille > kTailleMaxFichierDistribution) return String();
  std::string octets(static_cast<size_t>(taille), '\0');
  flux.ReadBuffer(octets.data(), taille);
  // A UTF-8 byte order mark would stand before the keyword and spoil the comparison of the whole
  // content.
  if (octets.starts_with("\xEF\xBB\xBF")) octets.erase(0, 3);
  return Utf8VersString(octets);
}

}  // namespace

String CheminFichierDistribution() {
  return TPath::ChangerExtension(Utf8VersString(platform::CheminExecutable()), u".distrib");
}

bool LirePaysDistributionFichier(StringView AFichier, TypePaysDistribution& APays) {
  String contenu;
  try {
    // Trimming and upper case forgive a final line break and any letter case:
    // "PaysDistribution=France" and a newline become "PAYSDISTRIBUTION=FRANCE".
    contenu = platform::MajusculesInvariantes(Rogner(LireTexteUtf8(AFichier)));
  } catch (const Exception&) {
    return false;  // absent or unreadable: the caller's default
  }
  // Tries the countries in turn, both ends included, so a country added after
  // kDernierPaysDistribution is not recognised until that constant moves. The whole content must
  // be equal, so a second line in the file makes it fail. APays is written on a match and
  // otherwise keeps the caller's value.
  for (int pays = FRANCE; pays <= kDernierPaysDistribution; ++pays) {
    const auto valeur = static_cast<TypePaysDistribution>(pays);
    if (contenu == u"PAYSDISTRIBUTION=" + NomValeurPaysDistribution(valeur)) {
      APays = valeur;
      return true;
    }
  }
  return false;
}

// AOctet2 becomes the country by a plain cast, so the caller answers for its being a value of
// TypePaysDistribution.
TInformationApplicationCommuneQuorlane::TInformationApplicationCommuneQuorlane(TypeProduitQuorlane AProduit,
                                                                               TypeGenreApplicationQuorlane AGenre,
                                                                               TypeVersion AVersion, uint8_t AOctet1,
                                                                               uint8_t AOctet2)
    : TInformationApplication(CodeProduitQuorlane(AProduit), AProduit, AGenre, std::move(AVersion),
                              PlateformeExecutable(), static_cast<TypePaysDistribution>(AOctet2), seAucune, AOctet1) {}

TInformationApplicationCommuneQuorlane::TInformationApplicationCommuneQuorlane(TypeProduitQuorlane AProduit,
                                                                               TypeGenreApplicationQuorlane AGenre,
                                                                               TypeVersion AVersion,
                                                                               TypePaysDistribution APays,
                                                                               bool APaysParDefaut,
                                                                               uint8_t ADernierOctet,
                                                                               TypeSourceEnvironnement ASource)
    : TInformationApplication(CodeProduitQuorlane(AProduit), AProduit, AGenre, std::move(AVersion),
                              PlateformeExecutable(), APays, ASource, 0, ADernierOctet, APaysParDefaut) {}

IPtr<IInformationApplication> TInformationApplicationCommuneQuorlane::CreateAvecFichierDistribution(
    TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre, StringView AFichierDistribution,
    TypePaysDistribution APaysDefaut, uint8_t ADernierOctet, TypeSourceEnvironnement ASource) {
  TypePaysDistribution pays = APaysDefaut;
  // An empty path counts as no file and nothing is opened. parDefaut tells where the country came
  // from, not which one it is: with FRANCE as default, a file naming FRANCE still gives false.
  const bool parDefaut = AFichierDistribution.empty() || !LirePaysDistributionFichier(AFichierDistribution, pays);
  if (parDefaut) pays = APaysDefaut;
  return Creer<TInformationApplicationCommuneQuorlane>(AProduit, AGenre, VersionExecutable(), pays, parDefaut,
                                                       ADernierOctet, ASource);
}

IPtr<IInformationApplication> TInformationApplicationCommuneQuorlane::CreateAvecDistribution(
    TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre, bool ALireFichierDistribution,
    TypePaysDistribution APaysDefaut, uint8_t ADernierOctet, TypeSourceEnvironnement ASource) {
  // When the file is not to be read, APaysDefaut is taken as the caller's own choice, so the
  // information is marked as not using a default.
  if (!ALireFichierDistribution)
    return Creer<TInformationApplicationCommuneQuorlane>(AProduit, AGenre, VersionExecutable(), APaysDefaut, false,
                                                         ADernierOctet, ASource);
  return CreateAvecFichierDistribution(AProduit, AGenre, CheminFichierDistribution(), APaysDefaut, ADernierOctet,
                                       ASource);
}

TypePaysDistribution LirePaysDistribution(TypePaysDistribution APaysDefaut) {
  TypePaysDistribution pays = APaysDefaut;
  // Same fallback as the creators, but the caller cannot tell a default from a country that was
  // read.
  return LirePaysDistributionFichier(CheminFichierDistribution(), pays) ? pays : APaysDefaut;
}

IPtr<IInformationApplication> InformationApplicationConsole() {
  return TInformationApplicationCommuneQuorlane::CreateAvecDistribution(PQL_KX, KAP_AdminControleur, true, FRANCE);
}

IPtr<IInformationApplication> InformationApplicationControleur() {
  // The 0 repeats the default of ADernierOctet and is there to reach ASource, the parameter after
  // it.
  return TInformationApplicationCommuneQuorlane::CreateAvecDistribution(PQL_KX, KAP_Controleur, true, FRANCE, 0,
                                                                        seVariableEnvironnement);
}

bool EstMemeApplication(IInformationApplication& AInfo1, IInformationApplication& AInfo2, int32_t ANombreParties) {
  // Versions are compared after being brought to ANombreParties numbers: with 2, versions 5.3.1
  // and 5.3.7 count as the same. Platform, environment source and the default-country mark play no
  // part.
  return AInfo1.IdProduit() == AInfo2.IdProduit() && AInfo1.Produit() == AInfo2.Produit() &&
         AInfo1.GenreApplication() == AInfo2.GenreApplication() &&
         TypeVersion::Create(AInfo1.GetVersion(), ANombreParties, true) ==
             TypeVersion::Create(AInfo2.GetVersion(), ANombreParties, true) &&
         AInfo1.Pays() == AInfo2.Pays();
}

}  // namespace ql
