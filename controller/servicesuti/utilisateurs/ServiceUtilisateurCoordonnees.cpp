// The user's contact data (addresses, postal code, places, e-mail,
// telephones) and his identifiers at outside identity sources. None of these
// operations signals a resynchronisation need. Identifiers arrive in clear:
// each is obfuscated at once and never named in a message.
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/servicesuti/utilisateurs/IdentifiantsSourcesUTI.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "data/resultats/OperationTableau.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

namespace {

// The refusals come in pairs, one pair for CAS, ADFS and SAML. Their texts have no placeholder, so
// the identifier that was refused cannot end up in the message.
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantCASDejaRenseigne,
                  u"Modification de l'identifiant CAS interdite car une valeur est déjà renseignée")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantCASDejaAffecte,
                  u"Modification de l'identifiant CAS interdite car déjà affecté à un autre utilisateur")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantADFSDejaRenseigne,
                  u"Modification de l'identifiant ADFS interdite car une valeur est déjà renseignée")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantADFSDejaAffecte,
                  u"Modification de l'identifiant ADFS interdite car déjà affecté à un autre utilisateur")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantSAMLDejaRenseigne,
                  u"Modification de l'identifiant SAML interdite car une valeur est déjà renseignée")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantSAMLDejaAffecte,
                  u"Modification de l'identifiant SAML interdite car déjà affecté à un autre utilisateur")

// The two refusals of one outside source, in its own words.
struct TRefusSourceCoordonnees {
  // Both members are references. The struct is filled with braces inside the call and used during
  // that call, while the strings it binds have namespace scope and outlive it. Both members have
  // the same type, so swapping them in a braced list still compiles and would give the wrong
  // refusal.
  const TResourceString& DejaRenseigne;
  const TResourceString& DejaAffecte;
};

// Reads the user, lets AChanger change him, writes him.
template <class F>
void ChangerUtilisateurCoordonnees(TXiUtilisateur& AUtilisateurs, uint32_t ANumeroUtilisateur, F&& AChanger) {
  // The change is made on a local record that is written back whole. If the read or AChanger
  // raises, ModifierArticle is not reached and the stored user stays as he was. AChanger should
  // touch just its own field, since whatever else it alters is written too.
  TypeUtilisateur utilisateur = AUtilisateurs.GetArticle(ANumeroUtilisateur);
  std::forward<F>(AChanger)(utilisateur);
  static_cast<void>(AUtilisateurs.ModifierArticle(ANumeroUtilisateur, utilisateur));  // a refusal raises
}

// Sets, keeps or clears the user's identifier at a federation, CAS or SAML
// source: a value already set is never replaced by another, and a value
// another user holds at that source is refused; an empty value clears.
void ModifierIdentifiantSourceCoordonnees(TXiIdSourceIdentifiant& ASources, uint32_t ANumeroUtilisateur,
                                          TypeSrcIdentifiant ASource, const TypeLoginOffusque& AIdentifiant,
                                          const TRefusSourceCoordonnees& ARefus) {
  const bool vide = IdSourceIdentifiantClairVide(AIdentifiant);
  // This is the row number of the user's identifier at this source, and 0 means he has none. The
  // rest of the function depends on it: a row to delete, a row to rewrite, or a row to create.
  const uint32_t existant = ASources.ChercherNumero(ANumeroUtilisateur, ASource);
  if (vide) {
    // Clearing never reads the stored value, so that even a damaged one
    // can be cleared.
    if (existant != 0) static_cast<void>(ASources.SupprimerArticle(existant));  // a refusal raises
    // Clearing a user who has no row ends here without an error, so clearing twice is harmless.
    // The two refusals below concern a value to be set and are not consulted.
    return;
  }
  // A stored row with an empty value may be filled, and the value already stored may be given
  // again. With "jdupont" stored, asking for "mdurand" raises DejaRenseigne; to change it, the
  // identifier must first be cleared by a call with an empty value, then set by a second call.
  if (existant != 0) {
    const TypeIdSourceIdentifiant article = ASources.GetArticle(existant);
    if (!IdSourceIdentifiantClairVide(article.Identifiant) && !AIdentifiant.MemeValeurQue(article.Identifiant))
      throw Exception(ChargerChaineRessource(ARefus.DejaRenseigne));
  }
  // The lookup answers a row number of the same table, so it compares with existant and not with
  // the user number. If existant is 12, an answer of 0 or 12 passes and 30 raises DejaAffecte. If
  // existant is 0, an answer other than 0 belongs to somebody else and is refused.
  const uint32_t detenteur = ASources.ChercherNumeroParIdentifiant(ASource, AIdentifiant);
  if (detenteur != 0 && detenteur != existant) throw Exception(ChargerChaineRessource(ARefus.DejaAffecte));
  if (existant != 0) {
    // The same value is written again: its case may differ.
    TypeIdSourceIdentifiant article = ASources.GetArticle(existant);
    // The argument is const and stays the caller's, so the row receives a duplicate of its own.
    article.Identifiant = AIdentifiant.Dupliquer();
    static_cast<void>(ASources.ModifierArticle(existant, article));  // a refusal raises
    // Without this return the code would go on to create a second row for the same user and
    // source.
    return;
  }
  // Reached when the user has no row at this source and the lookup found no holder of the value.
  // The new row ties together the user, the source and the identifier, the three things the
  // lookups above search by.
  TypeIdSourceIdentifiant article = ASources.NouveauContenu();
  article.NumeroUtilisateur = ANumeroUtilisateur;
  article.SourceIdentifiant = ASource;
  article.Identifiant = AIdentifiant.Dupliquer();
  static_cast<void>(ASources.CreerArticle(article));
}

}  // namespace

// The address arrives already enciphered and is stored as received; nothing is deciphered here.
// The empty braces passed to Operation declare no resynchronisation need. The three other address
// lines work the same way, one field per operation, so changing one line leaves its neighbours
// alone.
void TServiceUtilisateur::ModifierAdresse1(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) {
  Operation<&IServiceUtilisateur::ModifierAdresse1>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                  [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.Adresse1 = AAdresse; });
  });
}

void TServiceUtilisateur::ModifierAdresse2(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) {
  Operation<&IServiceUtilisateur::ModifierAdresse2>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                  [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.Adresse2 = AAdresse; });
  });
}

void TServiceUtilisateur::ModifierAdresse3(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) {
  Operation<&IServiceUtilisateur::ModifierAdresse3>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                  [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.Adresse3 = AAdresse; });
  });
}

void TServiceUtilisateur::ModifierAdresse4(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) {
  Operation<&IServiceUtilisateur::ModifierAdresse4>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                  [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.Adresse4 = AAdresse; });
  });
}

// The option parameter has no name because it is not used: whatever the caller passes, the array
// runs with OOT_ContinuerSiErreur. The same holds for the city, region and country forms below.
IPtr<IResultat> TServiceUtilisateur::ModifierTableauCodePostal(std::span<const uint32_t> ATableauUtilisateurs,
                                                               const TypeChaineChiffree& ACodePostal,
                                                               TypeOptionOperationTableau) {
  return Operation<&IServiceUtilisateur::ModifierTableauCodePostal>({}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    // Deciphered once; each user gets his own encryption of it (a new
    // random prefix each), then the clear text is wiped.
    String clair = base.DechiffrerChaine(ACodePostal);
    // The clear text is declared before the try so that the normal path and the handler can both
    // reach it. A new way out of this block has to wipe it as well, because nothing after the
    // handler does.
    try {
      IPtr<IResultat> resultat = ExecuterOperationTableau(
          ATableauUtilisateurs, OOT_ContinuerSiErreur, TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
          [&](uint32_t ANumeroUtilisateur) {
            // The encryption takes place inside the change, after the user has been read. For
            // three users that can be read, the postal code is deciphered once and enciphered
            // three times. A user whose read raises costs no encryption.
            ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
              AUtilisateur.CodePostal = base.ChiffrerChaine(clair);
            });
          });
      // The result is kept in a local variable so that the wipe can come between the end of the
      // array operation and the return.
      EffacerTamponSecret(clair);
      return resultat;
    } catch (...) {
      // Takes whatever ExecuterOperationTableau lets out, of whatever type, and rethrows the same
      // exception after the wipe.
      EffacerTamponSecret(clair);
      throw;
    }
  });
}

// The same city number is stored for the listed users as it was passed; no lookup is made here. A
// user who cannot be read or written fails inside his own step, so the continue option lets the
// users after him be handled.
IPtr<IResultat> TServiceUtilisateur::ModifierTableauVille(std::span<const uint32_t> ATableauUtilisateurs,
                                                          uint32_t ANumeroVille, TypeOptionOperationTableau) {
  return Operation<&IServiceUtilisateur::ModifierTableauVille>({}, [&] {
    return ExecuterOperationTableau(
        ATableauUtilisateurs, OOT_ContinuerSiErreur, TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
        [&](uint32_t ANumeroUtilisateur) {
          ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
            AUtilisateur.NumeroVille = ANumeroVille;
          });
        });
  });
}

// Changes the region number alone. City and country have their own operations and keep their
// values, so a caller moving users to another place has to call the operations for the other
// fields too.
IPtr<IResultat> TServiceUtilisateur::ModifierTableauRegion(std::span<const uint32_t> ATableauUtilisateurs,
                                                           uint32_t ANumeroRegion, TypeOptionOperationTableau) {
  return Operation<&IServiceUtilisateur::ModifierTableauRegion>({}, [&] {
    return ExecuterOperationTableau(
        ATableauUtilisateurs, OOT_ContinuerSiErreur, TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
        [&](uint32_t ANumeroUtilisateur) {
          ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
            AUtilisateur.NumeroRegion = ANumeroRegion;
          });
        });
  });
}

// An empty list runs no step, and a number given twice just writes the same country again.
IPtr<IResultat> TServiceUtilisateur::ModifierTableauPays(std::span<const uint32_t> ATableauUtilisateurs,
                                                         uint32_t ANumeroPays, TypeOptionOperationTableau) {
  return Operation<&IServiceUtilisateur::ModifierTableauPays>({}, [&] {
    return ExecuterOperationTableau(
        ATableauUtilisateurs, OOT_ContinuerSiErreur, TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
        [&](uint32_t ANumeroUtilisateur) {
          ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                        [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.NumeroPays = ANumeroPays; });
        });
  });
}

// The e-mail has its own enciphered type, distinct from that of the addresses, and is likewise
// stored without being opened.
void TServiceUtilisateur::ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) {
  Operation<&IServiceUtilisateur::ModifierEmail>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur,
                                  [&](TypeUtilisateur& AUtilisateur) { AUtilisateur.Email = AEmail; });
  });
}

// Unlike the addresses, the dialling code arrives as a plain String, so the telephone value is
// handed the user base's cipher provider along with it. Code and number live in one
// TelephonePortable field but are set by separate operations; this one works on the telephone just
// read from the user, not on a new one.
void TServiceUtilisateur::ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) {
  Operation<&IServiceUtilisateur::ModifierIndicatifTelephonePortable>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
      AUtilisateur.TelephonePortable.SetIndicatif(AIndicatif, GetBaseUTI()->GetFournisseurChiffreurs());
    });
  });
}

void TServiceUtilisateur::ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) {
  Operation<&IServiceUtilisateur::ModifierNumeroTelephonePortable>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
      AUtilisateur.TelephonePortable.SetNumero(ANumero, GetBaseUTI()->GetFournisseurChiffreurs());
    });
  });
}

void TServiceUtilisateur::ModifierIndicatifTelephoneFixe(uint32_t ANumeroUtilisateur, const String& AIndicatif) {
  Operation<&IServiceUtilisateur::ModifierIndicatifTelephoneFixe>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
      AUtilisateur.TelephoneFixe.SetIndicatif(AIndicatif, GetBaseUTI()->GetFournisseurChiffreurs());
    });
  });
}

// The landline is a separate field from the mobile telephone, with the same pair of operations for
// its dialling code and its number.
void TServiceUtilisateur::ModifierNumeroTelephoneFixe(uint32_t ANumeroUtilisateur, const String& ANumero) {
  Operation<&IServiceUtilisateur::ModifierNumeroTelephoneFixe>({}, [&] {
    ChangerUtilisateurCoordonnees(Utilisateurs(), ANumeroUtilisateur, [&](TypeUtilisateur& AUtilisateur) {
      AUtilisateur.TelephoneFixe.SetNumero(ANumero, GetBaseUTI()->GetFournisseurChiffreurs());
    });
  });
}

// The LDAP rule is looser than that of the other sources: a stored value may be replaced by
// another, and no search is made for another holder.
void TServiceUtilisateur::ModifierIdentifiantLDAP(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation<&IServiceUtilisateur::ModifierIdentifiantLDAP>({}, [&] {
    const TypeLoginOffusque identifiant(AIdentifiant);
    // The record is dropped; the read is there for its exception. It comes before the source table
    // is touched, so an unknown number stops here and no row is created for it.
    static_cast<void>(Utilisateurs().GetArticle(ANumeroUtilisateur));  // he must exist
    TXiIdSourceIdentifiant& sources = *GetBaseUTI()->GetTable<TXiIdSourceIdentifiant>();
    const uint32_t existant = sources.ChercherNumero(ANumeroUtilisateur, SI_LDap);
    // The missing row is tested before the empty value, and this order matters. An empty
    // identifier creates a row when the user has none, and deletes the row when he has one.
    // Testing for emptiness first would make the first case impossible.
    if (existant == 0) {
      // A directory may know a user under an empty identifier.
      TypeIdSourceIdentifiant article = sources.NouveauContenu();
      article.NumeroUtilisateur = ANumeroUtilisateur;
      article.SourceIdentifiant = SI_LDap;
      article.Identifiant = identifiant.Dupliquer();
      static_cast<void>(sources.CreerArticle(article));
    } else if (IdSourceIdentifiantClairVide(identifiant)) {
      static_cast<void>(sources.SupprimerArticle(existant));  // a refusal raises
    } else {
      TypeIdSourceIdentifiant article = sources.GetArticle(existant);
      article.Identifiant = identifiant.Dupliquer();
      static_cast<void>(sources.ModifierArticle(existant, article));  // a refusal raises
    }
  });
}

void TServiceUtilisateur::ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation<&IServiceUtilisateur::ModifierIdentifiantCAS>({}, [&] {
    ModifierIdentifiantSourceCoordonnees(
        *GetBaseUTI()->GetTable<TXiIdSourceIdentifiant>(), ANumeroUtilisateur, SI_Cas, TypeLoginOffusque(AIdentifiant),
        {ServiceUtilisateur_RS_IdentifiantCASDejaRenseigne, ServiceUtilisateur_RS_IdentifiantCASDejaAffecte});
  });
}

// ADFS identifiers are filed under the source SI_WsFed; the name ADFS appears in the operation and
// in its messages. A search of the table has to use SI_WsFed.
void TServiceUtilisateur::ModifierIdentifiantADFS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation<&IServiceUtilisateur::ModifierIdentifiantADFS>({}, [&] {
    ModifierIdentifiantSourceCoordonnees(
        *GetBaseUTI()->GetTable<TXiIdSourceIdentifiant>(), ANumeroUtilisateur, SI_WsFed,
        TypeLoginOffusque(AIdentifiant),
        {ServiceUtilisateur_RS_IdentifiantADFSDejaRenseigne, ServiceUtilisateur_RS_IdentifiantADFSDejaAffecte});
  });
}

// The holder is looked up within one source, so the same value may belong to one user at SAML and
// to another at CAS.
void TServiceUtilisateur::ModifierIdentifiantSAML(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation<&IServiceUtilisateur::ModifierIdentifiantSAML>({}, [&] {
    ModifierIdentifiantSourceCoordonnees(
        *GetBaseUTI()->GetTable<TXiIdSourceIdentifiant>(), ANumeroUtilisateur, SI_Saml, TypeLoginOffusque(AIdentifiant),
        {ServiceUtilisateur_RS_IdentifiantSAMLDejaRenseigne, ServiceUtilisateur_RS_IdentifiantSAMLDejaAffecte});
  });
}

// The array forms clear each user's identifier at the source through the
// single operation, swallowing every failure: they answer nothing.
void TServiceUtilisateur::EffacerIdentifiantCASTableau(std::span<const uint32_t> ATableauUtilisateurs) {
  Operation<&IServiceUtilisateur::EffacerIdentifiantCASTableau>({}, [&] {
    for (const uint32_t numero : ATableauUtilisateurs) {
      // The try stands inside the loop, so a failing user does not stop those after him. It takes
      // Exception and its descendants; something else thrown would leave both the loop and the
      // operation.
      try {
        // The empty String takes the clearing branch, so the refusal to replace a value already
        // set does not arise here. The nested call opens the single operation inside the array
        // one.
        ModifierIdentifiantCAS(numero, String());
      } catch (const Exception&) {
      }
    }
  });
}

void TServiceUtilisateur::EffacerIdentifiantADFSTableau(std::span<const uint32_t> ATableauUtilisateurs) {
  Operation<&IServiceUtilisateur::EffacerIdentifiantADFSTableau>({}, [&] {
    // With users 4, 5 and 6, and 5 failing, 4 and 6 are still cleared and the caller is told
    // nothing of 5. A caller who must know has to call the single operation.
    for (const uint32_t numero : ATableauUtilisateurs) {
      try {
        ModifierIdentifiantADFS(numero, String());
      } catch (const Exception&) {
      }
    }
  });
}

// A number listed twice does no harm: once the first pass has removed the row, the second finds
// none and returns.
void TServiceUtilisateur::EffacerIdentifiantSAMLTableau(std::span<const uint32_t> ATableauUtilisateurs) {
  Operation<&IServiceUtilisateur::EffacerIdentifiantSAMLTableau>({}, [&] {
    for (const uint32_t numero : ATableauUtilisateurs) {
      try {
        ModifierIdentifiantSAML(numero, String());
      } catch (const Exception&) {
      }
    }
  });
}

}  // namespace ql
