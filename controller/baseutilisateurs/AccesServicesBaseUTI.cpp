#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

namespace ql {
namespace {

// What a password is generated with when no policy says otherwise.
constexpr int32_t kTailleMinMotDePasseSansPolitique = 8;

}  // namespace

TypeMotDePasseOffusque GenererMotDePasseSelonPolitique(const TBaseXiUTI* ABase,
                                                       TypeGenreIndividuAuthentifiable AGenre) {
  TypeParametresSaisieMotsDePasse parametres;
  parametres.TailleMin = kTailleMinMotDePasseSansPolitique;
  if (ABase != nullptr) {
    if (const auto* politiques = ABase->GetTable<TXiPolitiqueSecurite>()) {
      const TypePolitiqueSecurite politique = politiques->GetPolitiqueParGenre(AGenre);
      parametres.TailleMin = politique.TailleMinMotDePasse;
      parametres.CaracteresObligatoires = politique.OptionsGenerationMotDePasse;
    }
  }
  return TUtilitaireMotDePasse::GenererMotDePasseAleatoire(parametres);
}

}  // namespace ql
