// The security policy of the user base: for each kind of individual who can
// authenticate, how passwords are made and renewed and how two-factor
// authentication may be used. One record per kind; the user base's
// password generator reads the administrative kind's.
//
//   if (politiques->ExistePolitique(GIAU_Professeur))
//     taille = politiques->GetPolitiqueParGenre(GIAU_Professeur).TailleMinMotDePasse;
#pragma once

#include <cstdint>

#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/droits/Type_GenresDroits.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"

namespace ql {

struct TypePolitiqueSecurite {
  uint32_t Ident = 0;
  TypeGenreIndividuAuthentifiable GenreIndividuAuthentifiable = GIAU_Indefini;  // the key
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse OptionsGenerationMotDePasse;
  TDateTime DateModificationComplexiteMotDePasse = 0;
  bool AutoriserReInitialisationMotDePasse = false;
  int32_t DureeMaximumMotDePasse = 0;
  TypePolitiqueChangementMotDePassePerime PolitiqueChangementMotDePassePerime = PCMPP_Aucune;
  bool ActiverEnvoiCodePINParSMS = false;
  bool AutoriseChoixStrategieDoubleAuth = false;
  TypeModesGestionDoubleAuthentification ModesDoubleAuthentification;
  bool AutoriserReInitialisationCodePIN = false;
};
QL_ARTICLE(TypePolitiqueSecurite, Ident, GenreIndividuAuthentifiable, TailleMinMotDePasse,
           OptionsGenerationMotDePasse, DateModificationComplexiteMotDePasse, AutoriserReInitialisationMotDePasse,
           DureeMaximumMotDePasse, PolitiqueChangementMotDePassePerime, ActiverEnvoiCodePINParSMS,
           AutoriseChoixStrategieDoubleAuth, ModesDoubleAuthentification, AutoriserReInitialisationCodePIN)

class TXiPolitiqueSecurite_Base : public TXiClientServeur<TypePolitiqueSecurite> {
  QL_CLASSE(TXiPolitiqueSecurite_Base, TXiClientServeur_)

 public:
  // One unique index on the kind; no references, new records cleared.
  TXiPolitiqueSecurite_Base();

  // The kind's record; 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParGenre(TypeGenreIndividuAuthentifiable AGenre) const;
  // The kind's policy; raises EExceptionArticleInexistant when the kind has
  // none (test ExistePolitique first).
  [[nodiscard]] TypePolitiqueSecurite GetPolitiqueParGenre(TypeGenreIndividuAuthentifiable AGenre) const;
  [[nodiscard]] bool ExistePolitique(TypeGenreIndividuAuthentifiable AGenre) const {
    return ChercherNumeroParGenre(AGenre) != 0;
  }

 private:
  TIndexComparaison<TypePolitiqueSecurite> FIndexGenre;
};

class TXiPolitiqueSecurite : public TXiPolitiqueSecurite_Base {
  QL_CLASSE(TXiPolitiqueSecurite, TXiPolitiqueSecurite_Base)

 public:
  using TXiPolitiqueSecurite_Base::TXiPolitiqueSecurite_Base;
};

}  // namespace ql
