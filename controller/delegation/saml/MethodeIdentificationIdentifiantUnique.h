// Finds the user an identity provider vouched for by one value of the
// identity vector (the assertion's NameID unless told otherwise), looked up
// among the identifiers the users of the user base recorded for one kind of
// identity provider.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(MethodeIdentificationIdentifiantUnique_RS_CleAbsente_S,
                  u"La clé %0:s n'est pas présente dans le vecteur d'identité")
QL_RESOURCESTRING(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S,
                  u"Aucun utilisateur trouvé avec l'identifiant %0:s")
QL_RESOURCESTRING(MethodeIdentificationIdentifiantUnique_RS_IdentificationReussie_S,
                  u"Identification réussie pour l'utilisateur %0:s")

// The key the SAML 2.0 assertion reader gives the NameID.
inline constexpr char16_t kCleIdentiteNameId[] = u"NameId";

class TMethodeIdentificationIdentifiantUniqueKX : public TImplemente<TObjetInterfacable, IMethodeIdentification> {
  QL_CLASSE(TMethodeIdentificationIdentifiantUniqueKX, TObjetInterfacable)

 public:
  // ACle: the vector's key of the identifier ("NameId" when empty);
  // AGenreSource: the kind of identity provider the identifiers were
  // recorded for. AJournal may be nil.
  TMethodeIdentificationIdentifiantUniqueKX(IPtr<ICustomJournal> AJournal,
                                            IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, StringView ACle,
                                            TypeSrcIdentifiant AGenreSource);

  // Silent: nothing is journalled.
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisResultat(
      const TResultatAuthentification& AResultat) override;
  // Journals why no user was found, or who was.
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

  const String& Cle() const { return FCle; }

 private:
  // A SAML identification result (user kind 0, RRL_LoginOk) of the user
  // whose identifier is the vector's value for the key; nil when the key is
  // absent, no user recorded that identifier, or no user base is open. A
  // record naming a missing user raises the users table's error.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(const TypeVecteurIdentite& AVecteur, bool AJournaliser);
  void Journaliser(bool AJournaliser, const String& ALigne) const;

  IPtr<ICustomJournal> FJournal;
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  String FCle;
  TypeSrcIdentifiant FGenreSource;
};

}  // namespace ql
