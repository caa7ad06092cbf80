// The personalisation streams the client applications keep per user: one
// opaque file per user kind, user identity and client product, in the folder
// kDossierUtilisateursNetBase of the base's own folder (the base file's path
// without its extension, its name trimmed of blanks):
//
//   /bases/Lycee 2025.ext, kind 1, identity 0x2A, product 4
//     -> /bases/Lycee 2025/UTILISATEURS/01_0000002A_04.util
//
// Earlier versions left the same name with the extension "imp"; a read that
// finds both hands back the ".util" content followed by the marker "FimP",
// the older content's length (32-bit little-endian) and that content. Saving
// replaces the ".util" file as a whole (temporary file, fsync, rename) and
// removes the older one. Each file is read only up to
// kTailleMaxFluxPersonnalisation bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireFluxPersonnalisationsUtilisateur_RS_FluxTropVolumineux_SDD,
                  u"Le fichier de personnalisation %s est trop volumineux (%d octets, au plus %d)")

// The folder of a base's users' files, beside the base file.
inline constexpr char16_t kDossierUtilisateursNetBase[] = u"UTILISATEURS";
// The current and the older extension of a user's stream file.
inline constexpr char16_t kExtensionFluxPersonnalisation[] = u"util";
inline constexpr char16_t kExtensionFluxPersonnalisationAncien[] = u"imp";
// Written between the current and the older content of a merged stream:
// the characters "FimP" in file order.
inline constexpr uint32_t kMarqueurFusionFluxPersonnalisation = 0x506D6946;
// The largest file of a stream that is read.
inline constexpr int64_t kTailleMaxFluxPersonnalisation = 16 * 1024 * 1024;

// ANomBase's folder part followed by its file name without extension,
// trimmed of blanks: the folder the base's own files go in.
[[nodiscard]] String DossierBaseFluxPersonnalisations(StringView ANomBase);
// The file name of ANomBase without its extension, trimmed of blanks.
[[nodiscard]] String NomSansExtensionBase(StringView ANomBase);
// The folder holding all the users' files of the base ANomBase.
[[nodiscard]] String DossierUtilisateursBase(StringView ANomBase);
// The wildcard of all the users' files of the base ANomBase.
[[nodiscard]] String JokerFichiersUtilisateursBase(StringView ANomBase);

class TGestionnaireFluxPersonnalisationsUtilisateur : public TObject {
  QL_CLASSE(TGestionnaireFluxPersonnalisationsUtilisateur, TObject)

 public:
  // The stream of the key: empty when its ".util" file is missing (an older
  // file alone gives nothing), merged with the older file when both exist.
  // A file past kTailleMaxFluxPersonnalisation raises an Exception; a file
  // that cannot be read raises the file error.
  [[nodiscard]] std::vector<uint8_t> RecupererFlux(StringView ANomBase, uint8_t AGenreUtilisateur,
                                                   uint32_t AIdentUtilisateur, TypeProduitQuorlane AGenreClient) const;
  // Creates the missing folders, replaces the ".util" file by AFlux, then
  // deletes the older file of the key when there is one (its failure ignored).
  void SauverFlux(const std::vector<uint8_t>& AFlux, StringView ANomBase, uint8_t AGenreUtilisateur,
                  uint32_t AIdentUtilisateur, TypeProduitQuorlane AGenreClient) const;
  // Deletes both files of the key; AFluxInexistant tells whether neither existed.
  void EffacerFlux(StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                   TypeProduitQuorlane AGenreClient, bool& AFluxInexistant) const;

  // The file of the key with the extension AExtension (without its '.').
  [[nodiscard]] static String NomFichierFlux(StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                             TypeProduitQuorlane AGenreClient, StringView AExtension);
};

}  // namespace ql
