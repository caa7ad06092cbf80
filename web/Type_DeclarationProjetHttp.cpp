#include "web/Type_DeclarationProjetHttp.h"

#include "framework/base/ExceptionSysteme.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"

namespace ql {

String TypeRequire::GetNom(bool AExtensionCorrigee) const {
  return AExtensionCorrigee ? NomRacine + u".js" : NomRacine;
}

String CheminNatifProjetHttp(StringView ACheminProjet) { return RemplacerTout(ACheminProjet, u"\\", u"/"); }

bool LireFichierProjetHttp(StringView ACheminProjet, int64_t ATailleMax, std::vector<uint8_t>& AOctets) {
  AOctets.clear();
  return AppelerPlateforme([&] {
    // A regular file only: a pipe or a device under the name is refused at
    // once, never waited on.
    platform::TFichier fichier(
        platform::OuvrirFichierOrdinaireLecture(StringVersUtf8(CheminNatifProjetHttp(ACheminProjet))));
    const int64_t taille = fichier.Taille();
    if (taille > ATailleMax) return false;
    // What the size announced, never more: a file growing meanwhile is cut.
    AOctets.resize(static_cast<size_t>(taille));
    const int64_t lus = taille > 0 ? fichier.Lire(AOctets.data(), taille) : 0;
    AOctets.resize(static_cast<size_t>(lus));
    return true;
  });
}

}  // namespace ql
