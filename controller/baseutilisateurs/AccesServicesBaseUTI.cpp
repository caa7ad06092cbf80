#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"

#include <algorithm>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

namespace ql {
namespace {

// What a password is generated with when no policy says otherwise, and the
// shortest one generated under a policy that allows shorter (a minimum of 0
// or below would otherwise give an empty password). The generator's
// alphabets always hold more distinct characters than this.
constexpr int32_t kTailleMinMotDePasseSansPolitique = 8;

}  // namespace

TypeMotDePasseOffusque GenererMotDePasseSelonPolitique(const TBaseXiUTI* ABase,
                                                       TypeGenreIndividuAuthentifiable AGenre) {
  TypeParametresSaisieMotsDePasse parametres;
  parametres.TailleMin = kTailleMinMotDePasseSansPolitique;
  if (ABase != nullptr) {
    if (const auto* politiques = ABase->GetTable<TXiPolitiqueSecurite>()) {
      const TypePolitiqueSecurite politique = politiques->GetPolitiqueParGenre(AGenre);
      parametres.TailleMin = std::max(politique.TailleMinMotDePasse, kTailleMinMotDePasseSansPolitique);
      parametres.CaracteresObligatoires = politique.OptionsGenerationMotDePasse;
    }
  }
  return TUtilitaireMotDePasse::GenererMotDePasseAleatoire(parametres);
}

}  // namespace ql
