/*
 * Builds a free published name for a new secondary server and creates the server under it. The
 * name starts from the data server's system name and a word for the kind, then gains a number
 * while the secondary-server table already holds it. Creation computes that name, adds the root of
 * the kind and passes both to the secondary-server service, which may still refuse. The two entry
 * points that use the base check for the main thread and report a missing base through the same
 * error display.
 */
#include "controller/gestionbu/PublicationServeurSecondaire.h"

#include <exception>
#include <new>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"

namespace ql {
namespace {

// The word that names a kind in its published name; none for a relay.
StringView MotGenrePublication(TypeGenreServeurSecondaire AGenre) {
  // The returned views point to literals, which live as long as the program. There is no default
  // case, so a compiler that checks enum switches can point out a kind added later.
  switch (AGenre) {
    case GSS_ServeurHttp:
      return u"NET";
    case GSS_ServeurServiceWeb:
      return u"SW";
    case GSS_ClientEchangeData:
      return u"DATA";
    case GSS_Relais:
      break;
  }
  return {};
}

void SignalerEchecPublication() {
  AfficherErreurSimple(ChargerChaineRessource(PublicationServeurSecondaire_RS_PublicationExistante),
                       ChargerChaineRessource(PublicationServeurSecondaire_RS_CreationImpossible));
}

String NomPublicationUniqueDansBase(const TBaseXiUTI& ABase, uint32_t ANumeroServeurDonnees,
                                    TypeGenreServeurSecondaire AGenre) {
  const TXiServeurSecondaire& secondaires = *ABase.GetTable<TXiServeurSecondaire>();
  // Read before the kind is examined, so an unknown data server raises even for a relay, whose
  // name does not use it.
  const String nomSysteme = ABase.GetTable<TXiServeurDonnees>()->GetArticle(ANumeroServeurDonnees).NomSysteme;
  const StringView mot = MotGenrePublication(AGenre);
  const String racine = mot.empty() ? String() : nomSysteme + u" - " + String(mot);
  String nom = racine;
  // Of the table's N records at most N hold one of the N + 1 names tried:
  // the last one tried is free.
  const int32_t nbServeurs = secondaires.GetNbArticles();
  // With two records holding "X - NET" and "X - NET (1)", n=1 finds the root taken and gives
  // "(1)", n=2 finds that taken and gives "(2)", and n=3 ends the loop.
  for (int32_t n = 1; n <= nbServeurs && secondaires.ChercherNumeroParCle(ANumeroServeurDonnees, AGenre, nom) != 0;
       ++n) {
    // Built from racine and not from nom, otherwise the suffixes would pile up as "(1) (2)".
    nom = Format(u"%s (%d)", racine, n);
  }
  return nom;
}

}  // namespace

// GSS_ClientEchangeData has a word in its name but no root, so an empty root does not mean an
// empty name.
String RacinePublication(TypeGenreServeurSecondaire AGenre) {
  switch (AGenre) {
    case GSS_ServeurHttp:
      return u"kx";
    case GSS_ServeurServiceWeb:
      return u"kxsw";
    case GSS_Relais:
    case GSS_ClientEchangeData:
      break;
  }
  return {};
}

String NomPublicationUnique(IGestionBaseUtilisateurs& AHote, uint32_t ANumeroServeurDonnees,
                            TypeGenreServeurSecondaire AGenre) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const TBaseXiUTI* base = AHote.GetBase();
  if (base == nullptr) {
    SignalerEchecPublication();
    return {};
  }
  return NomPublicationUniqueDansBase(*base, ANumeroServeurDonnees, AGenre);
}

uint32_t CreerPublicationServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumeroServeurDonnees,
                                           const String& AGUID, TypeGenreServeurSecondaire AGenre) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  try {
    const TBaseXiUTI* base = AHote.GetBase();
    if (base != nullptr) {
      const String nom = NomPublicationUniqueDansBase(*base, ANumeroServeurDonnees, AGenre);
      // Filled in by the service through the last argument of CreerAvecGUID.
      uint32_t numero = 0;
      GetServiceServeurSecondaire(*base)->CreerAvecGUID(ANumeroServeurDonnees, AGUID, AGenre, nom,
                                                        RacinePublication(AGenre), numero);
      return numero;
    }
  } catch (const std::bad_alloc&) {
    // This handler has to stay ahead of the one for std::exception, its base class, which would
    // otherwise swallow the lack of memory.
    throw;
  } catch (const std::exception&) {
    // Whatever refused the creation, the administrator is told in the same
    // words: the usual cause is a name or identifier already taken.
  }
  // Reached without a base or after a caught exception; a creation that succeeded has already
  // returned.
  SignalerEchecPublication();
  return 0;
}

}  // namespace ql
