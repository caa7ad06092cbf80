/*
 * Holds the values that describe one system service, moved in at construction and constant from
 * then on. The common base keeps everything but the title, which each concrete class stores
 * itself. One class takes all its values from the caller; the other computes the identifier and
 * the title together before the base is built. A stop request goes to the stop manager received at
 * construction.
 */
#include "framework/servicesnt/ImplParametresServiceNT.h"

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Mathematique.h"

namespace ql {

TParametresServiceNT::TParametresServiceNT(IPtr<IGestionArretApp> AGestionArret, String AIdentifiant,
                                           String ADescription, String AExecutable,
                                           String AParametresLigneDeCommande, std::vector<String> ADependances,
                                           TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse)
    : TImplemente(true),
      FGestionArret(std::move(AGestionArret)),
      FIdentifiant(std::move(AIdentifiant)),
      FDescription(std::move(ADescription)),
      FExecutable(std::move(AExecutable)),
      FParametresLigneDeCommande(std::move(AParametresLigneDeCommande)),
      FDependances(std::move(ADependances)),
      FLogin(std::move(ALogin)),
      FMotDePasse(std::move(AMotDePasse)) {}

void TParametresServiceNT::DemanderArret() {
  if (FGestionArret) FGestionArret->DemanderArret(CTRL_SHUTDOWN_EVENT);
}

TParametresServiceNTStd::TParametresServiceNTStd(IPtr<IGestionArretApp> AGestionArret, String AIdentifiant,
                                                 String ATitre, String ADescription, String AExecutable,
                                                 String AParametresLigneDeCommande, std::vector<String> ADependances,
                                                 TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse)
    : TParametresServiceNT(std::move(AGestionArret), std::move(AIdentifiant), std::move(ADescription),
                           std::move(AExecutable), std::move(AParametresLigneDeCommande), std::move(ADependances),
                           std::move(ALogin), std::move(AMotDePasse)),
      FTitre(std::move(ATitre)) {}

// Both names carry the same version digits and the same key, so a title can be matched with its
// identifier. With prefixes "CTRLKX" and "Ctrl KX", version 8.2 and key 1A2B3C4D, they are
// "CTRLKX82Service1A2B3C4D" and "Ctrl KX 82 (1A2B3C4D)".
TParametresServicesNTMonoServeur::TNoms TParametresServicesNTMonoServeur::Noms(IInformationApplication& AInformation,
                                                                              StringView APrefixeIdentifiant,
                                                                              StringView APrefixeTitre,
                                                                              StringView AExecutable) {
  const TypeVersion version = AInformation.GetVersion().VersionPrincipale();
  const int32_t v1 = static_cast<int32_t>(version.Numeros.at(0));
  const int32_t v2 = static_cast<int32_t>(version.Numeros.at(1));
  // Lower-casing first gives the same key to two spellings of a path that differ only in case. The
  // service is registered under a name that contains this key, so another checksum or another
  // folding would compute a name that no longer matches an installed service.
  const uint32_t cle = TMethodesMathematique::Crc32_Old(EnMinuscules(AExecutable));
  return {Format(u"%s%d%dService%x", APrefixeIdentifiant, v1, v2, cle),
          Format(u"%s %d%d (%x)", APrefixeTitre, v1, v2, cle)};
}

TParametresServicesNTMonoServeur::TParametresServicesNTMonoServeur(
    IInformationApplication& AInformation, IPtr<IGestionArretApp> AGestionArret, StringView APrefixeIdentifiant,
    StringView APrefixeTitre, String ADescription, String AExecutable, std::vector<String> ADependances,
    TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse)
    // AExecutable is copied, not moved: the arguments are evaluated in no set
    // order, and Noms reads it.
    : TParametresServicesNTMonoServeur(std::move(AGestionArret),
                                       Noms(AInformation, APrefixeIdentifiant, APrefixeTitre, AExecutable),
                                       std::move(ADescription), AExecutable, std::move(ADependances),
                                       std::move(ALogin), std::move(AMotDePasse)) {}

// Exists so that Noms runs once and its two results can go to different places: the base takes
// Identifiant, then FTitre takes Titre. The base is initialised before the member, and moving one
// string out of ANoms leaves the other intact. The empty String is the command-line parameters.
TParametresServicesNTMonoServeur::TParametresServicesNTMonoServeur(IPtr<IGestionArretApp> AGestionArret, TNoms ANoms,
                                                                   String ADescription, String AExecutable,
                                                                   std::vector<String> ADependances,
                                                                   TypeLoginOffusque ALogin,
                                                                   TypeMotDePasseOffusque AMotDePasse)
    : TParametresServiceNT(std::move(AGestionArret), std::move(ANoms.Identifiant), std::move(ADescription),
                           std::move(AExecutable), String(), std::move(ADependances), std::move(ALogin),
                           std::move(AMotDePasse)),
      FTitre(std::move(ANoms.Titre)) {}

}  // namespace ql
