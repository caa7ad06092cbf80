/*
 * Builds the names, year and deployment environment that describe the running program. The
 * constructor derives the texts once from the product, kind and version, and the getters then
 * return these stored values. Names for other versions, products or kinds are composed on demand,
 * with NomApplication and NomApplicationPourVersion both ending in NomApplicationPourProduit. The
 * environment is read at construction from its source, and SetEnvironnement alone changes it
 * afterwards.
 */
#include "framework/application/InformationApplication.h"

#include <optional>

#include "framework/application/ObjRegistre.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Indexed by the ordinal of TypeEnvironnementDeploiement, so the order must follow the
// enumeration; the assertion below catches a missing name but not a swapped one.
constexpr const char16_t* kNomsEnvironnements[] = {u"production", u"staging", u"development"};
static_assert(std::size(kNomsEnvironnements) == edDevelopment + 1);

// The numbers 4 to 15 of the own product's early versions stand for years.
constexpr uint32_t kPremiereVersionAnnee = 4;
constexpr uint32_t kDerniereVersionAnnee = 15;
constexpr uint32_t kDecalageAnneeVersion = 2002;
// A year at or below this is no year: the version is shown as numbers.
constexpr uint32_t kAnneeMinNomApplication = 2000;

// Names the registry value for both reading and writing, so the two must keep using this same
// path. Copies of the program in different folders each have their own environment.
String CheminExecutableEnvironnement() { return Utf8VersString(platform::CheminExecutable()); }

}  // namespace

String CodeProduitQuorlane(TypeProduitQuorlane AProduit) { return AProduit == PQL_KX ? String(u"VELMORA") : String(); }

String NomProduitQuorlane(TypeProduitQuorlane AProduit) { return CodeProduitQuorlane(AProduit); }

uint32_t AnneeDeVersionSelonProduit(uint32_t AVersionMajeure, TypeProduitQuorlane AProduit) {
  if (AProduit == PQL_KX && AVersionMajeure >= kPremiereVersionAnnee && AVersionMajeure <= kDerniereVersionAnnee)
    return AVersionMajeure + kDecalageAnneeVersion;
  return AVersionMajeure;
}

String NomEnvironnementDeploiement(TypeEnvironnementDeploiement AEnvironnement) {
  // An ordinal beyond the table gives an empty text, which EnvironnementDepuisNom would read back
  // as production.
  return AEnvironnement < std::size(kNomsEnvironnements) ? String(kNomsEnvironnements[AEnvironnement]) : String();
}

TypeEnvironnementDeploiement EnvironnementDepuisNom(StringView ANom) {
  for (uint8_t i = 0; i < std::size(kNomsEnvironnements); ++i) {
    if (MemeTexte(ANom, kNomsEnvironnements[i])) return static_cast<TypeEnvironnementDeploiement>(i);
  }
  return edProduction;
}

TInformationApplication::TInformationApplication(String AIdProduit, TypeProduitQuorlane AProduit,
                                                 TypeGenreApplicationQuorlane AGenre, TypeVersion AVersion,
                                                 TypePlateforme APlateforme, TypePaysDistribution APays,
                                                 TypeSourceEnvironnement ASource, uint8_t AEdition, uint8_t ADrapeau,
                                                 bool APaysNonLu)
    : TImplemente(true),
      FIdProduit(std::move(AIdProduit)),
      FProduit(AProduit),
      FGenre(AGenre),
      FVersion(std::move(AVersion)),
      FPlateforme(APlateforme),
      FPays(APays),
      FSourceEnvironnement(ASource),
      FPaysNonLu(APaysNonLu),
      FEdition(AEdition),
      FDrapeau(ADrapeau) {
  // Without a kind, the product code text serves as both name and title, and the kind's code stays
  // empty. Otherwise FNomProduit must be set first, since the title is built from it.
  if (FGenre == KAP_Indefini) {
    FNomProduit = FIdProduit;
    FTitre = FIdProduit;
  } else {
    FNomProduit = NomProduitQuorlane(FProduit);
    FTitre = NomGenreApplication(FNomProduit, FGenre);
    FCodeGenre = CodeGenreApplicationQuorlane(FGenre);
  }
  FNomProduitEtAnnee = FNomProduit;
  if (!FVersion.EstVide()) {
    // Relies on FProduit, already set by the initialiser list. For PQL_KX, major number 12 gives
    // "2014" and the name "VELMORA 2014"; major number 2025 is kept as it is.
    FAnneeVersion = AnneeDeVersionEnTexte(FVersion.VersionMajeure());
    FNomProduitEtAnnee += u" " + FAnneeVersion;
  }
  FEnvironnement = LireEnvironnement();
}

TypeEnvironnementDeploiement TInformationApplication::LireEnvironnement() const {
  // Reading never fails: whatever goes wrong leaves production.
  try {
    switch (FSourceEnvironnement) {
      case seRegistre: {
        TRegistre registre;
        return EnvironnementDepuisNom(registre.LireUserClef(kClefEnvironnementDeploiement, CheminExecutableEnvironnement()));
      }
      case seVariableEnvironnement: {
        const std::optional<std::string> valeur = platform::VariableEnvironnement(kVariableEnvironnementDeploiement);
        // An absent variable and an unknown name both end as production.
        return valeur ? EnvironnementDepuisNom(Utf8VersString(*valeur)) : edProduction;
      }
      case seAucune:
        break;
    }
  } catch (const std::exception&) {
  }
  return edProduction;
}

void TInformationApplication::SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) {
  // The registry is written first: when that fails, the exception leaves FEnvironnement as it was.
  // With the other sources the change lives in memory only and is lost when the program ends.
  if (FSourceEnvironnement == seRegistre) {
    TRegistre registre;
    registre.EcrireUserClef(kClefEnvironnementDeploiement, CheminExecutableEnvironnement(),
                            NomEnvironnementDeploiement(AEnvironnement));
    if (registre.WasError()) throw Exception(registre.ErrorMessage());
  }
  FEnvironnement = AEnvironnement;
}

String TInformationApplication::NomApplication(int32_t ANombreNumeros, uint32_t AOptions) {
  return NomApplicationPourVersion(FVersion, ANombreNumeros, AOptions);
}

String TInformationApplication::NomApplicationPourVersion(const TypeVersion& AVersion, int32_t ANombreNumeros,
                                                          uint32_t AOptions) {
  return NomApplicationPourProduit(AVersion, ANombreNumeros, AOptions, FProduit, FGenre);
}

String TInformationApplication::NomApplicationPourProduit(const TypeVersion& AVersion, int32_t ANombreNumeros,
                                                          uint32_t AOptions, TypeProduitQuorlane AProduit,
                                                          TypeGenreApplicationQuorlane AGenre) {
  String nom;
  // Tested first, so it wins when kNomApplicationAvecGenre is set as well. The separator added
  // below stays, so the text then begins with a space.
  if (AOptions & kNomApplicationSansNom) {
    // The version part alone.
  } else if (AOptions & kNomApplicationAvecGenre) {
    // The stored title and name serve the own product because, for KAP_Indefini, they hold the
    // product code text, which NomProduitQuorlane would not give.
    if (AProduit != FProduit)
      nom = NomGenreApplication(NomProduitQuorlane(AProduit), AGenre);
    else if (AGenre == FGenre)
      nom = FTitre;
    else
      nom = NomGenreApplication(FNomProduit, AGenre);
  } else {
    nom = AProduit == FProduit ? FNomProduit : NomProduitQuorlane(AProduit);
  }
  if (ANombreNumeros != 0) {
    const uint32_t annee = AnneeDeVersionSelonProduit(AVersion.VersionMajeure(), AProduit);
    // For PQL_KX, version 3.1 with two numbers gives "VELMORA - 3.1", as 3 lies outside the
    // numbers that stand for years. Version 12.1.4 gives 2014 and so "VELMORA 2014.1.4", or
    // "VELMORA 2014" when one number is asked for.
    if (annee <= kAnneeMinNomApplication) {
      nom += u" - " + TypeVersion::Create(AVersion, ANombreNumeros, false).EnChaine(u".");
    } else {
      nom += Format(u" %d", annee);
      // Every number from the second on, not only ANombreNumeros of them;
      // nothing after the year for a version of one number.
      if (ANombreNumeros > 1 && AVersion.Numeros.size() > 1) nom += u"." + AVersion.EnChaine(u".", 1);
    }
  }
  // The platform is that of the running program, even when AProduit or AVersion describes another
  // application.
  if (AOptions & kNomApplicationAvecPlateforme) nom += u" (" + LibellePlateforme(FPlateforme) + u")";
  return nom;
}

uint32_t TInformationApplication::AnneeDeVersionProduit(uint32_t AVersionMajeure, TypeProduitQuorlane AProduit,
                                                        int32_t ADecalage) {
  // The cast keeps negative shifts working, as unsigned addition wraps around: 2014 with a shift
  // of -1 gives 2013.
  return AnneeDeVersionSelonProduit(AVersionMajeure, AProduit) + static_cast<uint32_t>(ADecalage);
}

uint32_t TInformationApplication::AnneeDeVersion(uint32_t AVersionMajeure) {
  return AnneeDeVersionSelonProduit(AVersionMajeure, FProduit);
}

String TInformationApplication::AnneeDeVersionEnTexte(uint32_t AVersionMajeure) {
  // The constructor also uses this for FAnneeVersion, so the stored year and a later call for the
  // same major number agree.
  return Format(u"%d", AnneeDeVersion(AVersionMajeure));
}

}  // namespace ql
