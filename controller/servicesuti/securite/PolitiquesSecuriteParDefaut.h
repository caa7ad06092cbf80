// The security policies a new user base is given: the kinds of individual
// that get one, in the order they are created, and the settings of each
// kind's default policy. The initial records of a user base create, through
// IServicePolitiqueSecurite::CreerPolitiqueSecurite, the policy of each kind
// of kGenresPolitiquesSecuriteParDefaut that has none yet;
// ReInitialiserParDefaut puts a kind's default settings back.
//
//   for (const TypePolitiqueSecurite& politique : PolitiquesSecuriteParDefaut())
//     if (!politiques->ExistePolitique(politique.GenreIndividuAuthentifiable))
//       CreerPolitiqueSecuriteDepuis(*service, politique);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

namespace ql {

struct IServicePolitiqueSecurite;

// The kinds that get a policy in a new user base, in creation order. The
// other kinds (GIAU_Indefini, GIAU_Personnel, GIAU_InspecteurPedagogique)
// get none.
inline constexpr std::array<TypeGenreIndividuAuthentifiable, 7> kGenresPolitiquesSecuriteParDefaut{
    GIAU_Administratif, GIAU_Appariteur,  GIAU_Contact,      GIAU_Eleve,
    GIAU_Professeur,    GIAU_Responsable, GIAU_MaitreDeStage};

inline constexpr int32_t kTailleMinMotDePasseParDefaut = 12;
inline constexpr TypeOptionsGenerationMotDePasse kOptionsGenerationMotDePasseParDefaut{
    OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
    OGMDP_AvecMelangeMinusculeMajuscule};
inline constexpr bool kAutoriserReInitialisationMotDePasseParDefaut = false;
inline constexpr int32_t kDureeMaximumMotDePasseParDefaut = 365;  // days
inline constexpr bool kAutoriseChoixStrategieDoubleAuthParDefaut = true;
inline constexpr TypeModesGestionDoubleAuthentification kModesDoubleAuthentificationParDefaut{
    MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN};
inline constexpr bool kAutoriserReInitialisationCodePINParDefaut = true;
inline constexpr bool kActiverEnvoiCodePINParSMSParDefaut = false;

// An expired password is only reported, except for the administrative staff,
// whose password never expires.
[[nodiscard]] constexpr TypePolitiqueChangementMotDePassePerime PolitiqueChangementMotDePassePerimeParDefaut(
    TypeGenreIndividuAuthentifiable AGenre) {
  return AGenre == GIAU_Administratif ? PCMPP_Aucune : PCMPP_SignalerSeulement;
}

// The default policy of any kind (also of a kind that gets none in a new
// base): Ident and DateModificationComplexiteMotDePasse left at 0.
[[nodiscard]] TypePolitiqueSecurite PolitiqueSecuriteParDefaut(TypeGenreIndividuAuthentifiable AGenre);

// The policies of a new user base, in creation order.
[[nodiscard]] std::vector<TypePolitiqueSecurite> PolitiquesSecuriteParDefaut();

// Creates APolitique's settings for its kind through AService (the service
// dates the complexity itself; Ident and the date of APolitique are ignored).
void CreerPolitiqueSecuriteDepuis(IServicePolitiqueSecurite& AService, const TypePolitiqueSecurite& APolitique);

}  // namespace ql
